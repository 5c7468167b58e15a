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

// The entry's last-write time in UTC packed as an MS-DOS date-time (bits 25-31
// year - 1980, 21-24 month, 16-20 day, 11-15 hour, 5-10 minute, 0-4 seconds / 2). The name is
// resolved as resolveExistingName does and symbolic links are followed. Empty when the entry
// does not exist, is a directory, or its time lies outside 1980..2107.
std::optional<std::uint32_t> fileAge(const std::string& name);

// The name of the entry matching prefix + mask that was written last, by fileAge of prefix +
// name (prefix is used as a plain prefix, as the element directory is): every match is
// examined, an entry without an age never counts, and on equal ages the first listed (by
// name) stays. Ages are unsigned MS-DOS date-times, so files from 2044 on compare as newer.
// Empty when nothing counts. The updater's choice of the element file to upload, and the
// fetcher's of the file a new one is compared with.
std::optional<std::string> newestMatching(const std::string& prefix, const std::string& mask);

} // namespace zvu::platform
