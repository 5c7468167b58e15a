#pragma once

#include <stdexcept>
#include <string>

namespace zvu::platform {

// A numbered file input/output error; what() is the user's message for the code, which
// names no file. fileName() is the file it was about, where known, for a hint.
class IoError : public std::runtime_error {
public:
    explicit IoError(int code, std::string fileName = {});
    int code() const { return m_code; }
    const std::string& fileName() const { return m_fileName; }

private:
    int m_code;
    std::string m_fileName;
};

// "File not found" (2), "Invalid filename" (3), "Too many open files" (4), "File access
// denied" (5), "Read beyond end of file" (100), "Disk full" (101), "Invalid numeric input"
// (106), otherwise "I/O error <code>".
std::string ioErrorMessage(int code);

// ENOENT 2, ENOTDIR and ENAMETOOLONG 3, EMFILE and ENFILE 4, EACCES, EPERM, EROFS and EISDIR 5,
// ENOSPC, EFBIG and EDQUOT 101; any other errno keeps its own number.
int ioErrorCodeFromErrno(int errnoValue);

// A failure that is not numbered: only its message.
class FileCreateError : public std::runtime_error {
public:
    // "Cannot create file <name>"
    explicit FileCreateError(const std::string& fileName);
};

} // namespace zvu::platform
