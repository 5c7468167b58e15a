/*
 * Finds the entry that stands for a name whose case differs from the one on disk. The name as
 * spelled is looked up first; only when that reports it missing is the name split and its
 * directory read for a variant. Opening and creating share this one lookup, and a name with no
 * variant comes back unchanged.
 */
#include "file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace zvu::platform {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry of directory whose name equals base without regard to case, first in byte order.
std::optional<std::string> findCaseVariant(const std::string& directory, const std::string& base) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(directory.c_str()));
    if (!dir)
        return std::nullopt;
    // Keeping the smallest makes the listing order irrelevant: of "a.ele" and "A.ele" the second
    // wins, as 'A' is 0x41 and 'a' 0x61.
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        if (equalsIgnoringAsciiCase(entryName, base) && (!best || entryName < *best))
            best = entryName;
    }
    return best;
}

std::string resolveName(const std::string& name) {
    struct stat st {};
    // lstat does not follow links, so a dangling link counts as present and keeps its spelling.
    if (::lstat(name.c_str(), &st) == 0)
        return name;
    // Any other failure (ENOTDIR, EACCES, ENAMETOOLONG) is the caller's to report on open.
    if (errno != ENOENT)
        return name;
    const NameParts parts = splitName(name);
    if (parts.base.empty())
        return name;
    // Joining with prefix, not directory, keeps the caller's form: "x" may become "X", but not
    // "./X".
    if (const auto variant = findCaseVariant(parts.directory, parts.base))
        return parts.prefix + *variant;
    return name;
}

} // namespace

NameParts splitName(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return {".", "", name};
    // For "/x" the text before the slash is empty, so the root is named outright.
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(0, slash + 1),
            name.substr(slash + 1)};
}

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

std::string resolveExistingName(const std::string& name) {
    return resolveName(name);
}

std::string resolveNameForCreate(const std::string& name) {
    return resolveName(name);
}

bool fileExists(const std::string& name) {
    struct stat st {};
    return ::stat(resolveExistingName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace zvu::platform
