#include "hints.h"

#include "config_dir.h"
#include "file_names.h"
#include "session.h"
#include "settings_names.h"
#include "user_hints.h"

#include <filesystem>
#include <system_error>

namespace zvupdate {

namespace platform = zvu::platform;
namespace settings = zvu::settings;

namespace {

std::filesystem::path settingsPath() {
    return platform::resolveProfilePath(settings::kFileName);
}

bool settingsFileExists() {
    std::error_code error;
    return std::filesystem::exists(settingsPath(), error);
}

bool isDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

void printUnlessEmpty(const std::string& hint) {
    if (!hint.empty())
        platform::printHint(hint);
}

} // namespace

void hintMissingSettingsFile() {
    if (!settingsFileExists())
        platform::printHint("there is no settings file " + settingsPath().string() +
                            " yet: make it with zvuconf");
}

void hintMissingFrequencyFile(const std::string& elementPath) {
    if (!settingsFileExists())
        return;
    if (!isDirectory(elementPath))
        platform::printHint("the element directory " + elementPath + " does not exist");
    else if (!platform::endsWithDirectorySeparator(elementPath))
        platform::printHint("PathKepler " + elementPath + " is a directory but lacks its " +
                            "trailing '" + platform::directorySeparator() +
                            "': file names are appended to it directly");
}

void hintPortNotOpened(std::int32_t port) {
    printUnlessEmpty(platform::comPortHint(port));
    printUnlessEmpty(platform::availablePortsHint(port));
    printUnlessEmpty(platform::comPermissionHint(port));
}

std::string settingsNotWrittenHint() {
    // The reason first: building the path may touch the system and change it.
    const std::string reason = platform::lastFailureReason();
    return "the settings file was " + settingsPath().string() + " (" + reason + ")";
}

} // namespace zvupdate
