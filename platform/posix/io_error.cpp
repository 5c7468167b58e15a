/*
 * Folds errno values into a few shared result codes, so the original cause cannot be recovered
 * from them.
 */
#include "platform/io_error.h"

#include <cerrno>

namespace zvu::platform {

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
        // Unlisted values pass through unchanged: EIO, 5 on Linux, comes back equal to EACCES.
        return errnoValue;
    }
}

} // namespace zvu::platform
