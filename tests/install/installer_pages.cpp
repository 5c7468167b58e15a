// Walks the Windows installer's pages as a person does, for scripts/check-windows-installer.sh
// under Wine, where nobody sees them: starts the installer, prints the texts of each page as
// it appears, answers it with its forward button, prints the finish page's check boxes as
// they are offered (and leaves them so), and at the end the programs the finish started,
// which it then ends. Usage: installer_pages <setup.exe> [arguments...]
// Exits with the installer's code, or 1 when a page does not move on within two minutes.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kBoundMs = 120000;
// A page is answered once its texts have stayed the same this long: between two pages the
// buttons already carry the next page's texts.
constexpr DWORD kSettledMs = 500;

std::string textOf(HWND window) {
    const auto length = ::SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const auto got =
        ::SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

std::string classOf(HWND window) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK collectChild(HWND window, LPARAM list) {
    if (::IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

struct TopSearch {
    DWORD processId;
    HWND found = nullptr;
};

BOOL CALLBACK findTop(HWND window, LPARAM searchPointer) {
    auto& search = *reinterpret_cast<TopSearch*>(searchPointer);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId != search.processId || !::IsWindowVisible(window) || classOf(window) != "#32770")
        return TRUE;
    search.found = window;
    return FALSE;
}

bool isCheckBox(HWND window) {
    const auto type = ::GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_AUTOCHECKBOX || type == BS_CHECKBOX;
}

bool isForwardButton(const std::string& text) {
    for (const char* forward : {"&Next >", "I &Agree", "&Install", "&Finish"})
        if (text == forward)
            return true;
    return false;
}

// Ends every process of that program file name; true when there was one.
bool endProgram(const char* name) {
    bool found = false;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot, &entry); more;
         more = ::Process32Next(snapshot, &entry)) {
        if (::lstrcmpiA(entry.szExeFile, name) != 0)
            continue;
        found = true;
        if (const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
            ::TerminateProcess(process, 0);
            ::CloseHandle(process);
        }
    }
    ::CloseHandle(snapshot);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: installer_pages <setup.exe> [arguments...]\n");
        return 64;
    }
    std::string commandLine = std::string("\"") + argv[1] + "\"";
    for (int i = 2; i < argc; ++i)
        commandLine += std::string(" ") + argv[i];
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        std::printf("not started: error %lu\n", ::GetLastError());
        return 1;
    }
    ::CloseHandle(process.hThread);

    std::string shown;
    std::string answered;
    DWORD movedAt = ::GetTickCount();
    while (::WaitForSingleObject(process.hProcess, 100) == WAIT_TIMEOUT) {
        if (::GetTickCount() - movedAt > kBoundMs) {
            std::printf("stuck on: %s\n", shown.c_str());
            ::TerminateProcess(process.hProcess, 1);
            return 1;
        }
        TopSearch search{process.dwProcessId};
        ::EnumWindows(findTop, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr)
            continue;
        std::vector<HWND> controls;
        ::EnumChildWindows(search.found, collectChild, reinterpret_cast<LPARAM>(&controls));
        std::string page;
        HWND forward = nullptr;
        for (HWND control : controls) {
            const std::string text = textOf(control);
            const std::string kind = classOf(control);
            if (text.empty() || kind == "msctls_progress32")
                continue;
            page += "  " + kind + ": " + text.substr(0, 160) + "\n";
            if (kind == "Button" && ::IsWindowEnabled(control) && isForwardButton(text))
                forward = control;
        }
        if (page != shown) {
            std::printf("page:\n%s", page.c_str());
            std::fflush(stdout);
            shown = page;
            movedAt = ::GetTickCount();
        }
        if (forward == nullptr || page == answered || ::GetTickCount() - movedAt < kSettledMs)
            continue;
        for (HWND control : controls)
            if (classOf(control) == "Button" && isCheckBox(control))
                std::printf("check box: %s: %s\n", textOf(control).c_str(),
                            ::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED
                                ? "ticked"
                                : "not ticked");
        std::printf("answered: %s\n", textOf(forward).c_str());
        std::fflush(stdout);
        answered = page;
        ::PostMessageA(forward, BM_CLICK, 0, 0);
    }
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);

    // What the finish page started comes up in its own time.
    for (DWORD waited = 0; waited < 15000; waited += 250) {
        if (endProgram("zvuconf.exe")) {
            std::printf("started: zvuconf.exe\n");
            break;
        }
        ::Sleep(250);
    }
    std::printf("installer exit code: %lu\n", code);
    return static_cast<int>(code);
}
