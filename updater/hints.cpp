/*
 * Explains a failure by looking at the system when the hint is asked for: the settings file, the
 * element directory or the port. The hint functions for missing files and for the port print
 * through vcl::printHint, while settingsNotWrittenHint only returns its text for the caller to
 * print. The settings path is resolved anew on each use rather than stored.
 */
#include "updater/hints.h"

#include "platform/config_dir.h"
#include "platform/file_names.h"
#include "platform/user_hints.h"
#include "settings/settings_names.h"
#include "vcl/session.h"

#include <filesystem>
#include <system_error>

namespace zvupdate {

namespace platform = zvu::platform;
namespace vcl = zvu::vcl;
namespace settings = zvu::settings;

namespace {

std::filesystem::path settingsPath() {
    return platform::resolveProfilePath(settings::kFileName);
}

bool settingsFileExists() {
    // With an error_code the check does not throw on a system error; it gives false, so a file
    // that cannot be examined counts as missing.
    std::error_code error;
    return std::filesystem::exists(settingsPath(), error);
}

bool isDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

void printUnlessEmpty(const std::string& hint) {
    if (!hint.empty())
        vcl::printHint(hint);
}

} // namespace

void hintMissingSettingsFile() {
    if (!settingsFileExists())
        vcl::printHint("there is no settings file " + settingsPath().string() +
                       " yet: make it with zvuconf");
}

void hintMissingFrequencyFile(const std::string& elementPath) {
    if (!settingsFileExists())
        return;
    // The separator matters only once the directory exists: "/data/ele" without its final "/"
    // would turn "Freq.dat" into "/data/eleFreq.dat".
    if (!isDirectory(elementPath))
        vcl::printHint("the element directory " + elementPath + " does not exist");
    else if (!platform::endsWithDirectorySeparator(elementPath))
        vcl::printHint("PathKepler " + elementPath + " is a directory but lacks its " +
                       "trailing '" + platform::directorySeparator() +
                       "': file names are appended to it directly");
}

void hintPortNotOpened(std::int32_t port) {
    // Hints are printed only unattended; the list of ports is not worth reading otherwise.
    if (!vcl::unattended())
        return;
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
