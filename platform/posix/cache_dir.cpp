#include "cache_dir.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace zvu::platform {

namespace {

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return pw->pw_dir;
    return ".";
}

} // namespace

std::filesystem::path cacheDirectory() {
    // A relative value is to be ignored: it would name another directory in every working
    // directory.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "zvu";
    return homeDirectory() / ".cache" / "zvu";
}

} // namespace zvu::platform
