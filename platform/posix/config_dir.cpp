#include "platform/config_dir.h"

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

// $<variable>/zvu, else ~/<fallback>/zvu. A relative value is to be ignored: it would name
// another directory in every working directory.
std::filesystem::path userDirectory(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "zvu";
    return homeDirectory() / fallback / "zvu";
}

} // namespace

std::filesystem::path configDirectory() {
    return userDirectory("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path cacheDirectory() {
    return userDirectory("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path resolveProfilePath(std::string_view bareName) {
    return configDirectory() / std::filesystem::path(std::string(bareName));
}

} // namespace zvu::platform
