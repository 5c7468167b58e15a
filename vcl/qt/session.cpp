#include "session.h"

#include "command_line.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <optional>

namespace zvu::platform {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// The client libraries are loaded only to ask, and only where Qt's own platform would load
// them too: without them Qt could not reach that display either.
class ClientLibrary {
public:
    explicit ClientLibrary(const char* soname) : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    ~ClientLibrary() {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    template <class Function> Function* find(const char* symbol) const {
        return m_handle == nullptr ? nullptr : reinterpret_cast<Function*>(dlsym(m_handle, symbol));
    }

private:
    void* m_handle;
};

// The same connection Qt's X11 platform makes, authorisation included.
bool xDisplayAccepts(const std::string& name) {
    const ClientLibrary xcb("libxcb.so.1");
    using Connect = void*(const char*, int*);
    using HasError = int(void*);
    using Disconnect = void(void*);
    auto* connect = xcb.find<Connect>("xcb_connect");
    auto* hasError = xcb.find<HasError>("xcb_connection_has_error");
    auto* disconnect = xcb.find<Disconnect>("xcb_disconnect");
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr)
        return false;
    void* connection = connect(name.c_str(), nullptr);
    // A failed connect still gives an object, which xcb_disconnect accepts.
    const bool accepted = connection != nullptr && hasError(connection) == 0;
    disconnect(connection);
    return accepted;
}

bool waylandDisplayAccepts(const std::string& name) {
    const ClientLibrary wayland("libwayland-client.so.0");
    using Connect = void*(const char*);
    using Disconnect = void(void*);
    auto* connect = wayland.find<Connect>("wl_display_connect");
    auto* disconnect = wayland.find<Disconnect>("wl_display_disconnect");
    if (connect == nullptr || disconnect == nullptr)
        return false;
    // A relative name lives in XDG_RUNTIME_DIR; without it the library would complain on
    // standard error, which belongs to the program's own messages.
    if (name.front() != '/' && !variable("XDG_RUNTIME_DIR"))
        return false;
    void* display = connect(name.c_str());
    if (display == nullptr)
        return false;
    disconnect(display);
    return true;
}

// The one process-wide switch; set once by a program entry before any window exists.
bool g_unattended = false;

} // namespace

DisplayCheck checkDisplay(const CommandLine& commandLine) {
    using Outcome = DisplayCheck::Outcome;
    if (commandLine.platform || variable("QT_QPA_PLATFORM"))
        return {Outcome::PlatformGiven, {}};
    const std::optional<std::string> x =
        commandLine.display ? commandLine.display : variable("DISPLAY");
    const std::optional<std::string> wayland = variable("WAYLAND_DISPLAY");
    if (!x && !wayland)
        return {Outcome::NoneNamed, {}};
    if ((x && xDisplayAccepts(*x)) || (wayland && waylandDisplayAccepts(*wayland)))
        return {Outcome::Reachable, {}};
    return {Outcome::Unreachable, x ? *x : *wayland};
}

void setUnattended(bool unattended) {
    g_unattended = unattended;
}

bool unattended() {
    return g_unattended;
}

void printHint(const std::string& text) {
    if (!g_unattended)
        return;
    const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
    std::fprintf(stderr, "%s: hint: %s\n", program.constData(), text.c_str());
    std::fflush(stderr);
}

} // namespace zvu::platform
