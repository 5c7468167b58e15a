/*
 * Pairs an errno code with a context string and turns the pair into text such as "open x: "
 * followed by strerror's words; code 0 yields an empty reason.
 */
#include "platform/system_error.h"

#include <cerrno>
#include <cstring>

namespace zvu::platform {

std::string SystemError::reason() const {
    return code == 0 ? std::string() : std::string(std::strerror(code));
}

std::string SystemError::message() const {
    if (context.empty())
        return reason();
    return context + ": " + reason();
}

SystemError SystemError::fromErrno(std::string context) {
    return SystemError{errno, std::move(context)};
}

SystemError SystemError::invalidArgument(std::string context) {
    return SystemError{EINVAL, std::move(context)};
}

} // namespace zvu::platform
