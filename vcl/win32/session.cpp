// Windows programs always run on a desktop; an unattended run is asked for (--unattended),
// and its lines go to the standard handles the program was given, or to the console it was
// started from. Task Scheduler gives neither: there the exit code tells.
#include "vcl/session.h"

#include "vcl/detail/session_platform.h"

#include <windows.h>

namespace zvu::vcl {

namespace {

bool usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
    ~OwnedHandle() {
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

bool writeAll(HANDLE handle, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        DWORD count = 0;
        if (!::WriteFile(handle, text.data() + written, static_cast<DWORD>(text.size() - written),
                         &count, nullptr) ||
            count == 0)
            return false;
        written += count;
    }
    return true;
}

std::string withCrLf(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

} // namespace

namespace session_platform {

void writeLine(LineKind kind, const std::string& line) {
    writeToStandardStream(kind == LineKind::Log ? StandardStream::Output : StandardStream::Error,
                          line + "\n");
}

bool outputAndErrorMeet() {
    return false;
}

// "zvupdate" for C:\...\zvupdate.exe.
std::string programName() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

} // namespace session_platform

DisplayCheck checkDisplay(const platform::CommandLine&) {
    return {DisplayCheck::Outcome::Reachable, {}};
}

// A program of the windowed subsystem has standard handles only when its starter gave it
// some (a redirection, a pipe); started from a console it may write to that one.
bool writeToStandardStream(StandardStream stream, const std::string& text) {
    const DWORD which = stream == StandardStream::Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    if (HANDLE handle = ::GetStdHandle(which); usable(handle))
        return writeAll(handle, withCrLf(text));
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED)
        return false; // ERROR_ACCESS_DENIED: attached already
    const OwnedHandle console(::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    return usable(console.get()) && writeAll(console.get(), withCrLf(text));
}

} // namespace zvu::vcl
