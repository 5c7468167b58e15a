#include "platform/file_search.h"

#include "platform/file_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace zvu::platform {

std::vector<std::string> listMatching(const std::string& pattern) {
    const NameParts parts = splitName(pattern);
    std::vector<std::string> names = directoryEntryNames(parts.directory);
    std::erase_if(names, [&](const std::string& name) { return !wildcardMatch(parts.base, name); });
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::uint32_t> fileAge(const std::string& name) {
    struct stat st {};
    if (::stat(resolveExistingName(name).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    // UTC: in local time the hour after the clocks go back repeats, and a file written in it
    // would count as older than one written before.
    std::tm utc{};
    const std::time_t mtime = st.st_mtime;
    if (::gmtime_r(&mtime, &utc) == nullptr)
        return std::nullopt;
    const int year = utc.tm_year + 1900;
    if (year < 1980 || year > 2107)
        return std::nullopt;
    // tm_sec can be 60 on a leap second; the DOS field holds 0..29 two-second steps.
    const int seconds = std::min(utc.tm_sec, 59);
    return static_cast<std::uint32_t>(year - 1980) << 25 |
           static_cast<std::uint32_t>(utc.tm_mon + 1) << 21 |
           static_cast<std::uint32_t>(utc.tm_mday) << 16 |
           static_cast<std::uint32_t>(utc.tm_hour) << 11 |
           static_cast<std::uint32_t>(utc.tm_min) << 5 | static_cast<std::uint32_t>(seconds / 2);
}

} // namespace zvu::platform
