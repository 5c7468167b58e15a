/*
 * Splits file names and lists directories by Windows rules, through the ANSI calls, so names are
 * in the process's code page. A split yields the directory to list, the prefix to put before each
 * name found, and the last part of the name.
 */
#include "platform/file_names.h"

#include "platform/win32/win32_handle.h"

#include <windows.h>

namespace zvu::platform {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

char directorySeparator() {
    return '\\';
}

// Windows splits at either slash; "C:\x" lists "C:\", "\x" the root of the current drive.
NameParts splitName(const std::string& name) {
    std::size_t slash = std::string::npos;
    for (std::size_t i = name.size(); i > 0; --i) {
        if (isSeparator(name[i - 1])) {
            slash = i - 1;
            break;
        }
    }
    if (slash == std::string::npos) {
        // A drive without a slash means that drive's current directory: "C:x" gives "C:", "C:" and
        // "x".
        if (name.size() >= 2 && name[1] == ':')
            return {name.substr(0, 2), name.substr(0, 2), name.substr(2)};
        return {".", "", name};
    }
    // A root keeps its slash, since "C:" alone is another directory. Elsewhere it is dropped:
    // "a\b" gives "a", "a\" and "b".
    const bool atRoot = slash == 0 || (slash == 2 && name[1] == ':');
    return {atRoot ? name.substr(0, slash + 1) : name.substr(0, slash), name.substr(0, slash + 1),
            name.substr(slash + 1)};
}

std::vector<std::string> directoryEntryNames(const std::string& directory) {
    std::vector<std::string> names;
    std::string pattern = directory;
    // No slash after a bare drive: "C:*" lists its current directory, "C:\*" would list the root.
    if (!pattern.empty() && !isSeparator(pattern.back()) && pattern.back() != ':')
        pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    // A directory that cannot be read looks the same as an empty one.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string_view entryName = found.cFileName;
        if (entryName != "." && entryName != "..")
            names.emplace_back(entryName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
}

// The file system itself matches names without regard to case.
std::string resolveExistingName(const std::string& name) {
    return name;
}

std::string resolveNameForCreate(const std::string& name) {
    return name;
}

bool fileExists(const std::string& name) {
    const DWORD attributes = ::GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace zvu::platform
