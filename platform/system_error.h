#pragma once

#include <string>

namespace zvu::platform {

// A failed system call: its errno and a short context such as "open /dev/ttyUSB0".
struct SystemError {
    int code = 0;
    std::string context;

    bool failed() const { return code != 0; }
    // The system's reason alone ("No such file or directory").
    std::string reason() const;
    // Context and reason ("open /dev/ttyUSB0: No such file or directory").
    std::string message() const;

    static SystemError fromErrno(std::string context);
    // The system's own code for an argument it would not take (EINVAL, or
    // ERROR_INVALID_PARAMETER on Windows).
    static SystemError invalidArgument(std::string context);
};

} // namespace zvu::platform
