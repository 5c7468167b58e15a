#include "io_error.h"

#include <cerrno>
#include <utility>

namespace zvu::platform {

IoError::IoError(int code, std::string fileName)
    : std::runtime_error(ioErrorMessage(code)), m_code(code), m_fileName(std::move(fileName)) {}

std::string ioErrorMessage(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

int ioErrorCodeFromErrno(int errnoValue) {
    switch (errnoValue) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return 101;
    default:
        return errnoValue;
    }
}

FileCreateError::FileCreateError(const std::string& fileName)
    : std::runtime_error("Cannot create file " + fileName) {}

} // namespace zvu::platform
