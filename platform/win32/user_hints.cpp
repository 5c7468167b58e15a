#include "platform/user_hints.h"

#include "platform/system_error.h"

#include <windows.h>

#include <cstdlib>
#include <set>
#include <string>

namespace zvu::platform {

namespace {

// The numbers of the COM ports in the system's serial device map, where each driver puts the
// ports it has now (a USB adapter's while it is plugged in).
std::set<long> portsOfThisComputer() {
    std::set<long> ports;
    HKEY map = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &map) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        char data[64] = {};
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        const LONG result = ::RegEnumValueA(map, index, name, &nameSize, nullptr, &type,
                                            reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        // "COM3"; the case is the driver's.
        const std::string port(data);
        if (port.size() > 3 && ::_strnicmp(port.c_str(), "COM", 3) == 0) {
            char* end = nullptr;
            const long number = std::strtol(port.c_str() + 3, &end, 10);
            if (end != nullptr && *end == '\0' && number > 0)
                ports.insert(number);
        }
    }
    ::RegCloseKey(map);
    return ports;
}

} // namespace

// Windows names its ports itself: where COMn leads needs no saying.
std::string comPortHint(std::int32_t) {
    return {};
}

std::string availablePortsHint(std::int32_t port) {
    const std::set<long> ports = portsOfThisComputer();
    if (ports.count(port) != 0)
        return {};
    constexpr const char* kWhere = "Device Manager lists them under Ports (COM & LPT)";
    if (ports.empty())
        return "this computer has no COM port now: plug in the box's adapter; " +
               std::string(kWhere);
    std::string list;
    std::size_t left = ports.size();
    for (const long number : ports) {
        list += "COM" + std::to_string(number);
        --left;
        list += left > 1 ? ", " : left == 1 ? " and " : "";
    }
    return "COM" + std::to_string(port) + " is not a port of this computer, which has " + list +
           ": " + kWhere;
}

std::string comPermissionHint(std::int32_t) {
    return {};
}

std::string lastFailureReason() {
    return SystemError{static_cast<int>(::GetLastError()), {}}.reason();
}

} // namespace zvu::platform
