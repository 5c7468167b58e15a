/*
 * Builds the sentences that tell a user which device a COM port stands for, what to link when that
 * device is missing and which group grants access to it. Each hint about a port starts from
 * resolveComDevice(); the two that diagnose a failure test the device themselves and return empty
 * text when their case does not apply.
 */
#include "platform/user_hints.h"

#include "platform/com_port.h"
#include "platform/config_dir.h"
#include "platform/system_error.h"

#include <cerrno>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace zvu::platform {

std::string comPortHint(std::int32_t port) {
    const std::string name = "COM" + std::to_string(port);
    const std::optional<std::string> device = resolveComDevice(port);
    if (!device)
        return name + " names no device: set Comm Port with zvuconf";
    const std::filesystem::path link = configDirectory() / "ports" / name;
    if (*device != link.string())
        return name + " is " + *device + " (a link " + link.string() +
               " to your adapter names another)";
    // Fails when link is no symlink, and the device is then named without a target.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(link, error);
    if (!error)
        return name + " is " + *device + " -> " + target.string();
    return name + " is " + *device;
}

std::string availablePortsHint(std::int32_t port) {
    return availablePortsHint(port, "/dev/serial/by-id");
}

std::string availablePortsHint(std::int32_t port, const std::filesystem::path& serialById) {
    const std::optional<std::string> device = resolveComDevice(port);
    struct stat info {};
    // Only a device path that does not exist earns this hint. errno is meaningful here because it
    // is reached only after stat() has failed.
    if (!device || ::stat(device->c_str(), &info) == 0 || errno != ENOENT)
        return {};
    std::set<std::string> names; // sorted, so the line is the same each time
    std::error_code error;
    // A directory that cannot be opened leaves entry equal to end, so it reads as empty; an error
    // midway keeps the names gathered so far.
    for (std::filesystem::directory_iterator entry(serialById, error), end; !error && entry != end;
         entry.increment(error))
        names.insert(entry->path().filename().string());
    const std::string listed = serialById.string() + "/";
    if (names.empty())
        return listed + " holds nothing: no USB serial adapter is plugged in";
    std::string text = listed + " holds ";
    for (auto name = names.begin(); name != names.end(); ++name)
        text += (name == names.begin() ? "" : ", ") + *name;
    const std::filesystem::path link = configDirectory() / "ports" / ("COM" + std::to_string(port));
    return text + ": link the box's adapter as " + link.string();
}

std::string comPermissionHint(std::int32_t port) {
    const std::optional<std::string> device = resolveComDevice(port);
    if (!device || ::access(device->c_str(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    std::string group = "dialout";
    struct stat info {};
    // The default name stays when stat() fails, the group id has no entry or the id is 0, so
    // root's group is not suggested.
    if (::stat(device->c_str(), &info) == 0)
        if (const ::group* entry = ::getgrgid(info.st_gid); entry != nullptr && entry->gr_gid != 0)
            group = entry->gr_name;
    return "members of the group " + group + " may use " + *device + ": 'sudo usermod -aG " +
           group +
           " $USER', then log in again; a timer's runs get the group once the user's "
           "service manager restarts (log out of every session, or reboot)";
}

// Reads errno as it stands, so call it before anything else can change it.
std::string lastFailureReason() {
    return SystemError{errno, {}}.reason();
}

} // namespace zvu::platform
