#include "user_hints.h"

#include "system_error.h"

#include <windows.h>

namespace zvu::platform {

std::string comPortHint(std::int32_t) {
    return {};
}

std::string comPermissionHint(std::int32_t) {
    return {};
}

std::string lastFailureReason() {
    return SystemError{static_cast<int>(::GetLastError()), {}}.reason();
}

} // namespace zvu::platform
