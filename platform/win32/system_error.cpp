/*
 * Turns Windows error codes into one-line texts for messages and logs. A code is captured together
 * with what was being done, and its text is looked up only when asked for.
 */
#include "platform/system_error.h"

#include "platform/win32/win32_error.h"

#include <windows.h>

namespace zvu::platform {

std::string SystemError::reason() const {
    if (code == 0)
        return {};
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in text, hence the
    // cast; LocalFree must release it.
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return "System error " + std::to_string(code);
    std::string reason(text, length);
    ::LocalFree(text);
    // The system's texts end with a line break, which would split a log line.
    while (!reason.empty() &&
           (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    return reason;
}

std::string SystemError::message() const {
    if (context.empty())
        return reason();
    // Code 5 with context "open COM3" gives "open COM3: Access is denied." on an English system.
    return context + ": " + reason();
}

SystemError SystemError::invalidArgument(std::string context) {
    return SystemError{ERROR_INVALID_PARAMETER, std::move(context)};
}

namespace win32 {

SystemError lastError(std::string context) {
    return SystemError{static_cast<int>(::GetLastError()), std::move(context)};
}

} // namespace win32

} // namespace zvu::platform
