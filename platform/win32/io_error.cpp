#include "platform/win32/win32_error.h"

#include <windows.h>

namespace zvu::platform::win32 {

int ioErrorCode(unsigned long systemError) {
    switch (systemError) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return 101;
    default:
        // 2, 3, 4 and 5 are the system's own numbers for the same failures.
        return static_cast<int>(systemError);
    }
}

int lastIoErrorCode() {
    return ioErrorCode(::GetLastError());
}

} // namespace zvu::platform::win32
