#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zvu::platform {

// What the system can tell a new user beside the programs' fixed texts, one line each;
// empty where it has nothing to say.

// Where "COM<n>" leads ("COM2 is /home/ann/.config/zvu/ports/COM2 -> /dev/ttyUSB0"), or that
// it names no device. Windows names its ports itself: nothing to say there.
std::string comPortHint(std::int32_t port);

// When the port's device is not there: what the system has instead and where to look. On
// Linux the adapters plugged in now, by the stable names in /dev/serial/by-id/, or that
// there is none; on Windows the COM ports of the system's serial device map, or that there
// is none, and that Device Manager lists them under Ports (COM & LPT).
std::string availablePortsHint(std::int32_t port);
#ifndef _WIN32
// The same with another directory of stable names, for tests.
std::string availablePortsHint(std::int32_t port, const std::filesystem::path& serialById);
#endif

// When the port's device keeps this user out: the group that may use it, and that a new
// group counts only for what is started after the next login.
std::string comPermissionHint(std::int32_t port);

// The system's reason for the failure just seen (errno, or GetLastError on Windows).
std::string lastFailureReason();

} // namespace zvu::platform
