/*
 * Opens descriptors and writes whole buffers, repeating calls that a signal interrupted.
 */
#include "platform/posix/posix_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace zvu::platform {

Descriptor openDescriptor(const char* path, int flags, unsigned mode) {
    return Descriptor(
        retryOnInterrupt([&] { return ::open(path, flags, static_cast<mode_t>(mode)); }));
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = retryOnInterrupt([&] { return ::write(fd, data.data(), data.size()); });
        if (put < 0)
            return false;
        // Zero bytes written sets no errno, and looping on could spin forever.
        if (put == 0) {
            errno = EIO;
            return false;
        }
        // After 3 of 10 bytes, the next pass offers the other 7.
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

} // namespace zvu::platform
