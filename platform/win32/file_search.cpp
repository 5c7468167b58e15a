#include "platform/file_search.h"

#include "platform/file_names.h"

#include <windows.h>

#include <algorithm>

namespace zvu::platform {

std::vector<std::string> listMatching(const std::string& pattern) {
    const NameParts parts = splitName(pattern);
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string_view name = found.cFileName;
        // The system also matches the pattern against short 8.3 aliases ("orbs???n.ele"
        // finds "orbs1234n.ele1" by its alias): keep only long names that match themselves.
        if (name != "." && name != ".." && wildcardMatch(parts.base, name))
            names.emplace_back(name);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::uint32_t> fileAge(const std::string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    // UTC: in local time the hour after the clocks go back repeats, and a file written in it
    // would count as older than one written before.
    SYSTEMTIME utc{};
    if (!::FileTimeToSystemTime(&data.ftLastWriteTime, &utc))
        return std::nullopt;
    if (utc.wYear < 1980 || utc.wYear > 2107)
        return std::nullopt;
    return static_cast<std::uint32_t>(utc.wYear - 1980) << 25 |
           static_cast<std::uint32_t>(utc.wMonth) << 21 |
           static_cast<std::uint32_t>(utc.wDay) << 16 |
           static_cast<std::uint32_t>(utc.wHour) << 11 |
           static_cast<std::uint32_t>(utc.wMinute) << 5 |
           static_cast<std::uint32_t>(utc.wSecond / 2);
}

} // namespace zvu::platform
