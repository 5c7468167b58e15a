// The console face of a windowed program. Installed beside zvupdate.exe and zvuconf.exe as
// zvupdate.com and zvuconf.com, it is what typing "zvupdate" in cmd or PowerShell finds first
// (.COM comes before .EXE in PATHEXT). A console waits for a console program but not for a
// windowed one, so this starts the .exe of its own name with the same arguments on its own
// standard handles, waits for it and ends with its exit code: the prompt comes back after
// the program's lines, and %ERRORLEVEL% is the program's.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The launcher's own failure: the program beside it could not be started (as a shell's
// "command not found").
constexpr DWORD kCannotStart = 127;

// The command line after the program's name, exactly as it was given, so every argument
// reaches the program with its quoting. The name ends as the system's own parsing ends it:
// at the closing quote when it starts with one, else at the first blank.
std::wstring_view argumentsOf(std::wstring_view commandLine) {
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        const std::size_t close = commandLine.find(L'"', 1);
        end = close == std::wstring_view::npos ? commandLine.size() : close + 1;
    } else {
        end = std::min(commandLine.find_first_of(L" \t"), commandLine.size());
    }
    return commandLine.substr(end);
}

std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// C:\...\zvupdate.com gives C:\...\zvupdate.exe.
std::wstring programBeside(const std::wstring& self) {
    const std::size_t name = self.find_last_of(L"\\/") + 1;
    const std::size_t dot = self.rfind(L'.');
    const std::wstring base = dot == std::wstring::npos || dot < name ? self : self.substr(0, dot);
    return base + L".exe";
}

std::wstring systemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message =
        length != 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return message;
}

void writeError(const std::wstring& text) {
    HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(error, &mode)) {
        ::WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                          nullptr, nullptr);
    ::WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Ctrl-C and Ctrl-Break are the program's: it hears them on this console itself and ends
// with its own code, which is then ours. Closing the console ends both as the system does.
BOOL WINAPI leaveBreaksToTheProgram(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// The handles go to the program as they are; inheriting them needs the flag.
HANDLE passedOn(DWORD which) {
    HANDLE handle = ::GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

} // namespace

int main() {
    const std::wstring self = ownPath();
    if (self.empty()) {
        writeError(L"cannot find the program's own path: " + systemMessage(::GetLastError()) +
                   L"\r\n");
        return static_cast<int>(kCannotStart);
    }
    const std::wstring program = programBeside(self);
    std::wstring commandLine = L'"' + program + L'"';
    commandLine += argumentsOf(::GetCommandLineW());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = passedOn(STD_INPUT_HANDLE);
    startup.hStdOutput = passedOn(STD_OUTPUT_HANDLE);
    startup.hStdError = passedOn(STD_ERROR_HANDLE);
    ::SetConsoleCtrlHandler(leaveBreaksToTheProgram, TRUE);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &process)) {
        const std::wstring reason = systemMessage(::GetLastError());
        std::wstring name = program.substr(program.find_last_of(L"\\/") + 1);
        name.resize(name.size() - 4); // ".exe"
        writeError(name + L": cannot start " + program + L": " + reason + L"\r\n");
        return static_cast<int>(kCannotStart);
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = kCannotStart;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
