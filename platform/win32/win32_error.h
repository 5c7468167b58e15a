#pragma once

#include "platform/system_error.h"

#include <string>

namespace zvu::platform::win32 {

// GetLastError() with a short context such as "open \\.\COM3".
SystemError lastError(std::string context);

// A system error code as a numbered I/O error: ERROR_FILE_NOT_FOUND 2, ERROR_PATH_NOT_FOUND 3,
// ERROR_TOO_MANY_OPEN_FILES 4, ERROR_ACCESS_DENIED 5, ERROR_DISK_FULL and
// ERROR_HANDLE_DISK_FULL 101; any other code keeps its own number.
int ioErrorCode(unsigned long systemError);

// The same, of GetLastError().
int lastIoErrorCode();

} // namespace zvu::platform::win32
