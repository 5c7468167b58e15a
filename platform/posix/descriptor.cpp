/*
 * Closes the file descriptor a Descriptor holds, either silently when another takes its place or
 * with a result.
 */
#include "platform/descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace zvu::platform {

// Passing the descriptor already held keeps it open.
void Descriptor::reset(int fd) {
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}

// Unlike reset, tells the caller whether closing worked; with nothing held it fails with EBADF.
bool Descriptor::close() {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    return ::close(release()) == 0;
}

} // namespace zvu::platform
