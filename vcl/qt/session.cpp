#include "vcl/session.h"

#include "platform/command_line.h"
#include "vcl/detail/session_platform.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zvu::vcl {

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

// The platform names of QT_QPA_PLATFORM or -platform: a list separated by ';', each name
// possibly followed by ':' and its options.
std::vector<std::string_view> platformNames(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        std::string_view entry = list.substr(0, end);
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty())
            names.push_back(entry);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return names;
}

// Whether the descriptor is the stream systemd connected to the journal: JOURNAL_STREAM
// names its device and inode, and a stream redirected later is another file.
bool goesToJournal(int fd) {
    const std::optional<std::string> stream = variable("JOURNAL_STREAM");
    struct stat info {};
    if (!stream || fstat(fd, &info) != 0)
        return false;
    return *stream == std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// Journal priorities (syslog levels).
constexpr const char* kError = "<3>";
constexpr const char* kWarning = "<4>";
constexpr const char* kInfo = "<6>";

} // namespace

namespace session_platform {

void writeLine(LineKind kind, const std::string& line) {
    std::FILE* stream = kind == LineKind::Log ? stdout : stderr;
    if (goesToJournal(fileno(stream)))
        std::fputs(kind == LineKind::Log    ? kInfo
                   : kind == LineKind::Hint ? kWarning
                                            : kError,
                   stream);
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Both streams are one stream in the journal (a unit's default).
bool outputAndErrorMeet() {
    return goesToJournal(STDOUT_FILENO) && goesToJournal(STDERR_FILENO);
}

std::string programName() {
    return QCoreApplication::applicationName().toLocal8Bit().toStdString();
}

} // namespace session_platform

DisplayCheck checkDisplay(const platform::CommandLine& commandLine) {
    using Outcome = DisplayCheck::Outcome;
    const std::optional<std::string> displayOption = commandLine.toolkitValue("-display");
    const std::optional<std::string> platformOption = commandLine.toolkitValue("-platform");
    const std::optional<std::string> x = displayOption ? displayOption : variable("DISPLAY");
    const std::optional<std::string> wayland = variable("WAYLAND_DISPLAY");
    const std::optional<std::string> platform =
        platformOption ? platformOption : variable("QT_QPA_PLATFORM");
    if (platform) {
        // Qt tries the platforms of a list in turn and aborts when none starts. A display
        // platform is taken only when its display answers; any other (offscreen, vnc, ...)
        // as given.
        std::string tried;
        for (const std::string_view entry : platformNames(*platform)) {
            if (entry == "xcb") {
                if (x && xDisplayAccepts(*x))
                    return {Outcome::Reachable, {}};
                tried = tried.empty() && x ? *x : tried;
            } else if (entry.starts_with("wayland")) {
                // Without WAYLAND_DISPLAY the client library takes this one.
                const std::string name = wayland.value_or("wayland-0");
                if (waylandDisplayAccepts(name))
                    return {Outcome::Reachable, {}};
                tried = tried.empty() ? name : tried;
            } else {
                return {Outcome::PlatformGiven, {}};
            }
        }
        return {tried.empty() ? Outcome::NoneNamed : Outcome::Unreachable, tried};
    }
    if (!x && !wayland)
        return {Outcome::NoneNamed, {}};
    if ((x && xDisplayAccepts(*x)) || (wayland && waylandDisplayAccepts(*wayland)))
        return {Outcome::Reachable, {}};
    return {Outcome::Unreachable, x ? *x : *wayland};
}

bool writeToStandardStream(StandardStream stream, const std::string& text) {
    std::FILE* file = stream == StandardStream::Error ? stderr : stdout;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fflush(file) == 0 && written;
}

} // namespace zvu::vcl
