/*
 * Joins stat's device and inode numbers with a colon, following symbolic links; a failed stat
 * gives nothing.
 */
#include "tests/support/file_identity.h"

#include <sys/stat.h>

namespace zvu::test {

std::optional<std::string> fileIdentity(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

} // namespace zvu::test
