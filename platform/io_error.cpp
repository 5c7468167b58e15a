/*
 * Builds the exceptions for failed file operations, with IoError's text looked up from its numeric
 * code.
 */
#include "platform/io_error.h"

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
    // A code without words of its own still reaches the user as a number: 7 reads "I/O error 7".
    default:
        return "I/O error " + std::to_string(code);
    }
}

FileCreateError::FileCreateError(const std::string& fileName)
    : std::runtime_error("Cannot create file " + fileName) {}

} // namespace zvu::platform
