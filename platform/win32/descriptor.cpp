#include "platform/descriptor.h"

#include "platform/win32/win32_handle.h"

#include <cerrno>

namespace zvu::platform {

void Descriptor::reset(int fd) {
    // Setting the descriptor already held must not close it; a negative one holds nothing to
    // close.
    if (m_fd >= 0 && m_fd != fd)
        ::CloseHandle(win32::toHandle(m_fd));
    m_fd = fd;
}

bool Descriptor::close() {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    return ::CloseHandle(win32::toHandle(release())) != 0;
}

} // namespace zvu::platform
