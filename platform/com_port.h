#pragma once

#include <optional>
#include <string>

namespace zvu::platform {

// The device behind "COM<n>": <config dir>/ports/COM<n> when that entry exists (a symlink
// to the real device; a dangling one still counts, so opening it fails with the system's
// reason), otherwise /dev/ttyS<n-1> for n >= 1. On Windows \\.\COM<n>, which reaches COM10
// and above too. n <= 0 names no device.
std::optional<std::string> resolveComDevice(int portNumber);

} // namespace zvu::platform
