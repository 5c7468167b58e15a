/*
 * Lets a name match an existing file that differs from it only in ASCII case. The exact name wins;
 * only when lstat finds nothing is the directory listed and the last component compared. The
 * directory part must be spelled exactly, and a name without a match comes back unchanged.
 */
#include "platform/file_names.h"

#include "platform/ascii_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace zvu::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry of directory whose name equals base without regard to case, first in byte order.
std::optional<std::string> findCaseVariant(const std::string& directory, const std::string& base) {
    std::optional<std::string> best;
    for (std::string& entryName : directoryEntryNames(directory)) {
        // readdir promises no order, so taking the smallest name keeps the choice stable: "README"
        // wins over "Readme".
        if (equalsIgnoringAsciiCase(entryName, base) && (!best || entryName < *best))
            best = std::move(entryName);
    }
    return best;
}

std::string resolveName(const std::string& name) {
    struct stat st {};
    // lstat sees the link itself, so a dangling symbolic link counts as an existing name.
    if (::lstat(name.c_str(), &st) == 0)
        return name;
    // Any other failure (ENOTDIR, EACCES, ENAMETOOLONG) is the caller's to report on open.
    if (errno != ENOENT)
        return name;
    const NameParts parts = splitName(name);
    if (parts.base.empty())
        return name;
    if (const auto variant = findCaseVariant(parts.directory, parts.base))
        return parts.prefix + *variant;
    return name;
}

} // namespace

char directorySeparator() {
    return '/';
}

// The directory is for opening, the prefix for putting the name together again: "d/a" gives "d",
// "d/" and "a"; "/a" gives "/", "/" and "a".
NameParts splitName(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return {".", "", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(0, slash + 1),
            name.substr(slash + 1)};
}

// A directory that cannot be opened gives an empty list, the same as an empty one.
std::vector<std::string> directoryEntryNames(const std::string& directory) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..")
            names.emplace_back(entryName);
    }
    return names;
}

std::string resolveExistingName(const std::string& name) {
    return resolveName(name);
}

// With "DATA.TXT" present, creating "data.txt" resolves to that file instead of adding a second
// one beside it.
std::string resolveNameForCreate(const std::string& name) {
    return resolveName(name);
}

bool fileExists(const std::string& name) {
    struct stat st {};
    // stat follows links: a link to a regular file counts, while a directory or a dangling link
    // does not.
    return ::stat(resolveExistingName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace zvu::platform
