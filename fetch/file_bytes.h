#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zvu::fetch {

// A whole file's bytes, read in one go; nothing when it cannot be opened or read, or when
// it holds more than limit bytes.
std::optional<std::string> readFileBytes(const std::filesystem::path& path,
                                         std::uintmax_t limit = 64u << 20);

} // namespace zvu::fetch
