#pragma once

#include <optional>

namespace zvu::test {

// The output rate of the line behind fd in bits per second, as the kernel's termios2 holds
// it (also a rate that has no Bnnn code); nothing when the driver does not say.
std::optional<unsigned> lineOutputRate(int fd);

} // namespace zvu::test
