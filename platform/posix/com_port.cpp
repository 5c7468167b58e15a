/*
 * Maps a COM port number to a device path: an entry in the configuration directory's "ports"
 * folder wins, else COM1 becomes /dev/ttyS0, one lower.
 */
#include "platform/com_port.h"

#include "platform/config_dir.h"

#include <filesystem>
#include <system_error>

namespace zvu::platform {

std::optional<std::string> resolveComDevice(int portNumber) {
    if (portNumber <= 0)
        return std::nullopt;
    const std::filesystem::path mapped =
        configDirectory() / "ports" / ("COM" + std::to_string(portNumber));
    std::error_code error;
    // symlink_status does not follow the link, so an entry whose device is absent still wins over
    // /dev/ttyS.
    if (std::filesystem::exists(std::filesystem::symlink_status(mapped, error)))
        return mapped.string();
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

} // namespace zvu::platform
