#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zvu::fetch {

// No file the fetcher reads whole is larger (an answer's own limit is 32 MiB).
inline constexpr std::uintmax_t kFileBytesLimit = 64u << 20;

// A whole file's bytes, read in one go; nothing when it cannot be opened or read, or when
// it holds more than limit bytes. They go into storage's buffer when it is large enough: the
// bytes of a large file read and done with, say, whose pages are then taken again rather
// than new ones faulted in and cleared.
std::optional<std::string> readFileBytes(const std::filesystem::path& path,
                                         std::uintmax_t limit = kFileBytesLimit,
                                         std::string storage = {});

} // namespace zvu::fetch
