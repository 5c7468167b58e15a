#pragma once

#include <cstdint>
#include <string>

namespace zvu::platform {

// What the system can tell a new user beside the programs' fixed texts, one line each;
// empty where it has nothing to say.

// Where "COM<n>" leads ("COM2 is /home/ann/.config/zvu/ports/COM2 -> /dev/ttyUSB0"), or that
// it names no device. Windows names its ports itself: nothing to say there.
std::string comPortHint(std::int32_t port);

// When the port's device keeps this user out: the group that may use it, and that a new
// group counts only for what is started after the next login.
std::string comPermissionHint(std::int32_t port);

// The system's reason for the failure just seen (errno, or GetLastError on Windows).
std::string lastFailureReason();

} // namespace zvu::platform
