// On its own: the kernel's termios2 header clashes with the C library's <termios.h>, and the
// test must read the rate back without the device's own declaration of the structure.
#include "tests/serial/line_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace zvu::test {

std::optional<unsigned> lineOutputRate(int fd) {
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return std::nullopt;
    return line.c_ospeed;
}

} // namespace zvu::test
