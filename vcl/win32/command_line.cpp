#include "command_line.h"

#include "command_line_platform.h"
#include "message_box.h"

#include <windows.h>

namespace zvu::platform {

namespace command_line_platform {

// Win32 controls read no options from the command line.
std::optional<ToolkitOption> toolkitOption(std::string_view) {
    return std::nullopt;
}

std::string_view toolkitOptionsHelp() {
    return {};
}

// There is no manual page to point to.
std::string moreHelp(std::string_view) {
    return {};
}

} // namespace command_line_platform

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

// A program of the windowed subsystem has standard handles only when its starter gave it
// some (a redirection, a pipe); started from a console it may write to that one.
bool writeToStandardStream(DWORD which, const std::string& text) {
    if (HANDLE handle = ::GetStdHandle(which); usable(handle))
        return writeAll(handle, withCrLf(text));
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED)
        return false; // ERROR_ACCESS_DENIED: attached already
    const OwnedHandle console(::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    return usable(console.get()) && writeAll(console.get(), withCrLf(text));
}

} // namespace

std::optional<int> answerCommandLine(const CommandLine& commandLine, const ProgramUsage& usage) {
    const auto answer = commandLineAnswer(commandLine, usage);
    if (!answer)
        return std::nullopt;
    if (!writeToStandardStream(answer->isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE,
                               answer->text)) {
        BoxRequest box;
        box.caption = usage.name;
        box.text = answer->text.substr(0, answer->text.find_last_not_of('\n') + 1);
        box.icon = answer->isError ? BoxIcon::Stop : BoxIcon::Information;
        box.buttons = {BoxButton::Ok};
        box.defaultButton = BoxButton::Ok;
        box.closeCountsAs = BoxButton::Ok;
        showBox(box);
    }
    return answer->exitCode;
}

} // namespace zvu::platform
