#include "config_dir.h"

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

std::filesystem::path configDirectory() {
    // A relative value is to be ignored: it would name another file in every working
    // directory.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "zvu";
    return homeDirectory() / ".config" / "zvu";
}

std::filesystem::path resolveProfilePath(std::string_view bareName) {
    return configDirectory() / std::filesystem::path(std::string(bareName));
}

} // namespace zvu::platform
