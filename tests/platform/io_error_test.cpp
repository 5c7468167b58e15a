// Covers: platform/io_error.cpp, platform/posix/io_error.cpp
#include "platform/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zvu::platform {
namespace {

// Several errno values fold into one code: EACCES, EPERM, EROFS and EISDIR all give 5. A value
// without a code of its own passes through unchanged, as EIO, EINVAL and ELOOP show.
TEST(IoError, MapsErrnoToTheNumberedCodes) {
    const struct {
        int errnoValue;
        int code;
    } cases[] = {
        {ENOENT, 2},  {ENOTDIR, 3},  {ENAMETOOLONG, 3}, {EMFILE, 4},      {ENFILE, 4},
        {EACCES, 5},  {EPERM, 5},    {EROFS, 5},        {EISDIR, 5},      {ENOSPC, 101},
        {EFBIG, 101}, {EDQUOT, 101}, {EIO, EIO},        {EINVAL, EINVAL}, {ELOOP, ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(ioErrorCodeFromErrno(c.errnoValue), c.code);
    }
}

// Codes without a text of their own fall back to "I/O error" and the number, so 32 gives "I/O
// error 32". The what() of an IoError must equal ioErrorMessage for its code.
TEST(IoError, MessageForEachCode) {
    const struct {
        int code;
        const char* message;
    } cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {0, "I/O error 0"},
        {1, "I/O error 1"},
        {32, "I/O error 32"},
        {102, "I/O error 102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ioErrorMessage(c.code), c.message);
        const IoError error(c.code);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_STREQ(error.what(), c.message);
    }
}

// The path goes into the message unaltered, neither shortened nor normalised.
TEST(IoError, CreateErrorNamesTheFileAsGiven) {
    EXPECT_STREQ(FileCreateError("/home/op/keps/ZVU.LOG").what(),
                 "Cannot create file /home/op/keps/ZVU.LOG");
}

} // namespace
} // namespace zvu::platform
