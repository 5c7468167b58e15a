#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvu::platform {

// True when name matches mask: ASCII letters without regard to case, '?' exactly one
// character, '*' any run of characters.
bool wildcardMatch(std::string_view mask, std::string_view name);

// The names (without directory) of every entry matching a pattern such as
// "/home/op/keps/orbs???n.ele": the directory is the text up to the last '/', or the
// current directory when there is none. Files, directories and hidden entries alike;
// sorted by name. A directory that cannot be listed gives no names.
std::vector<std::string> listMatching(const std::string& pattern);

// The entry's last-write time in local time packed as an MS-DOS date-time (bits 25-31
// year - 1980, 21-24 month, 16-20 day, 11-15 hour, 5-10 minute, 0-4 seconds / 2). The name is
// resolved as resolveExistingName does and symbolic links are followed. Empty when the entry
// does not exist, is a directory, or its time lies outside 1980..2107.
std::optional<std::uint32_t> fileAge(const std::string& name);

} // namespace zvu::platform
