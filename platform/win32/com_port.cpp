#include "platform/com_port.h"

namespace zvu::platform {

// The device namespace reaches every port, COM10 and above included.
std::optional<std::string> resolveComDevice(int portNumber) {
    if (portNumber <= 0)
        return std::nullopt;
    return "\\\\.\\COM" + std::to_string(portNumber);
}

} // namespace zvu::platform
