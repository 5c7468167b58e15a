#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zvu::test {

// Which file a name stands for, as the system tells files apart (device and inode, volume
// and file index): a replacement through a temporary file and a rename gives another, a
// write in place keeps it. None when the file cannot be asked.
std::optional<std::string> fileIdentity(const std::filesystem::path& file);

} // namespace zvu::test
