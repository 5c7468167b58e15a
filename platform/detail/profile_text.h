#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The byte rules of profile files, apart from any file system: how a file's content is read
// and how a write changes it. ProfileFile brings the content in and takes it out on each
// platform.
namespace zvu::platform::profile_text {

// A section, key or value holding CR, LF or NUL would add lines: writes refuse it.
bool holdsLineBreakOrNul(std::string_view text);

// The key's value from content (the whole file, or none when it is absent or unreadable),
// cut to bufferSize - 1 bytes; the default (trailing spaces removed, also cut) when the
// file, the section or the key is absent.
std::string readValue(const std::optional<std::string>& content, std::string_view section,
                      std::string_view key, std::string_view defaultValue, std::size_t bufferSize);

// The keys of the first section of that name, in the file's order and spelling (trimmed),
// duplicates included; lines without '=' are no keys. Nothing when the file or the section
// is absent.
std::vector<std::string> keyNames(const std::optional<std::string>& content,
                                  std::string_view section);

// content after storing value under section and key by the write rules. Leading blanks of
// section, key and value are removed here.
std::string storeValue(std::string_view content, std::string_view section, std::string_view key,
                       std::string_view value);

} // namespace zvu::platform::profile_text
