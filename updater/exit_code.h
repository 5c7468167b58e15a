#pragma once

#include "platform/command_line.h"

namespace zvupdate {

// zvupdate's exit codes; main.cpp's --help lists them.
enum class ExitCode : int {
    Completed = zvu::platform::kExitSuccess,
    Failed = zvu::platform::kExitFailure, // a failure stopped an unattended pass
    NoFrequencyFile = 2,                  // Freq.dat is missing from the element directory
    PortFailed = 3,                       // the pass completed, but a device step failed
    Usage = zvu::platform::kExitUsage,
    // Stopped by a signal or a console event; the port is released.
    HungUp = 129,
    Interrupted = 130,
    Terminated = 143,
};

constexpr int code(ExitCode exitCode) {
    return static_cast<int>(exitCode);
}

} // namespace zvupdate
