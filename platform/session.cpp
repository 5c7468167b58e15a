#include "session.h"

#include <cstdlib>

namespace zvu::platform {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The one process-wide switch; set once by a program entry before any window exists.
bool g_unattended = false;

} // namespace

bool noDisplayAvailable() {
    return !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM");
}

void setUnattended(bool unattended) {
    g_unattended = unattended;
}

bool unattended() {
    return g_unattended;
}

} // namespace zvu::platform
