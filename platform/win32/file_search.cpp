#include "file_search.h"

#include "file_names.h"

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
    // By the time zone rules of that date, as the local time of the file's own moment.
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!::FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return std::nullopt;
    if (local.wYear < 1980 || local.wYear > 2107)
        return std::nullopt;
    return static_cast<std::uint32_t>(local.wYear - 1980) << 25 |
           static_cast<std::uint32_t>(local.wMonth) << 21 |
           static_cast<std::uint32_t>(local.wDay) << 16 |
           static_cast<std::uint32_t>(local.wHour) << 11 |
           static_cast<std::uint32_t>(local.wMinute) << 5 |
           static_cast<std::uint32_t>(local.wSecond / 2);
}

} // namespace zvu::platform
