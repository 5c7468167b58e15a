/*
 * Polls the top-level windows until a visible dialog of the wanted thread or process turns up,
 * then copies its caption, texts, buttons and icon into a SeenBox. The reading uses sent messages
 * with a time limit, so a stuck dialog delays a test but does not block it for good. Pressing and
 * closing post their messages instead and return before the dialog has acted on them.
 */
#include "tests/support/win32/box_finder.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace zvu::test {

namespace {

constexpr UINT kReplyTimeoutMs = 2000;

// Without a reply the result stays 0, which callers see as no text, no default button or no icon.
LRESULT sendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kReplyTimeoutMs,
                          &result);
    return static_cast<LRESULT>(result);
}

std::string className(HWND window) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

struct Search {
    DWORD threadId;
    DWORD processId;
    HWND found = nullptr;
};

// Called by EnumWindows for one top-level window after another; returning FALSE ends the
// enumeration at the first match.
BOOL CALLBACK findDialog(HWND window, LPARAM searchPointer) {
    auto& search = *reinterpret_cast<Search*>(searchPointer);
    DWORD processId = 0;
    const DWORD threadId = ::GetWindowThreadProcessId(window, &processId);
    // A thread id of 0 selects matching by process: {0, 42} accepts a dialog from any thread of
    // process 42.
    const bool owner =
        search.threadId != 0 ? threadId == search.threadId : processId == search.processId;
    // "#32770" is the system's window class for dialog boxes, message boxes included.
    if (owner && ::IsWindowVisible(window) && className(window) == "#32770") {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

struct Child {
    HWND window;
    std::string className;
    std::string text;
    LONG style;
    RECT rect;
};

// EnumChildWindows also descends into children of children, so nested controls are collected too.
// Hidden ones are left out, as a user would not see them.
BOOL CALLBACK collectChild(HWND window, LPARAM childrenPointer) {
    auto& children = *reinterpret_cast<std::vector<Child>*>(childrenPointer);
    if (!::IsWindowVisible(window))
        return TRUE;
    Child child{
        window, className(window), windowText(window), ::GetWindowLongA(window, GWL_STYLE), {}};
    ::GetWindowRect(window, &child.rect);
    children.push_back(std::move(child));
    return TRUE;
}

bool isClass(const Child& child, const char* name) {
    // Window class names ignore case in Windows, so the comparison does too.
    return ::lstrcmpiA(child.className.c_str(), name) == 0;
}

SeenBox read(HWND window) {
    SeenBox box;
    box.window = window;
    box.caption = windowText(window);
    std::vector<Child> children;
    ::EnumChildWindows(window, &collectChild, reinterpret_cast<LPARAM>(&children));
    // Enumeration follows the Z order, not the layout; sorting by left edge gives the captions
    // their left-to-right order.
    std::sort(children.begin(), children.end(),
              [](const Child& a, const Child& b) { return a.rect.left < b.rect.left; });
    // The reply packs two values: DC_HASDEFID in the high word if there is a default button, and
    // its control id in the low word. With id 2 there, the button whose control id is 2 becomes
    // defaultButton.
    const LRESULT defaultId = sendWithTimeout(window, DM_GETDEFID, 0, 0);
    for (const Child& child : children) {
        if (isClass(child, "Button")) {
            box.buttons.push_back(child.text);
            if (HIWORD(defaultId) == DC_HASDEFID &&
                ::GetDlgCtrlID(child.window) == static_cast<int>(LOWORD(defaultId)))
                box.defaultButton = child.text;
        } else if (isClass(child, "Static")) {
            // The static's type sits in the low bits of its style, so the other style bits are
            // masked off before comparing.
            if ((child.style & SS_TYPEMASK) == SS_ICON)
                box.icon =
                    reinterpret_cast<HICON>(sendWithTimeout(child.window, STM_GETICON, 0, 0));
            else if (!child.text.empty())
                box.text += (box.text.empty() ? "" : "\n") + child.text;
        }
    }
    return box;
}

// The search is a local copy that the lambda fills by reference, so the window found in the last
// poll is still there for read().
std::optional<SeenBox> waitForBox(Search search, std::chrono::milliseconds timeout) {
    const bool found = waitUntil(
        [&] {
            ::EnumWindows(&findDialog, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeout, std::chrono::milliseconds(20));
    if (!found)
        return std::nullopt;
    // Let it finish laying itself out.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return read(search.found);
}

} // namespace

std::string windowText(HWND window) {
    // Zero-filled, so a window that does not answer gives an empty string; longer texts are cut to
    // 4095 characters.
    char text[4096] = {};
    sendWithTimeout(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

std::optional<SeenBox> waitForBoxOfThread(DWORD threadId, std::chrono::milliseconds timeout) {
    return waitForBox({threadId, 0}, timeout);
}

std::optional<SeenBox> waitForBoxOfProcess(DWORD processId, std::chrono::milliseconds timeout) {
    return waitForBox({0, processId}, timeout);
}

// Looks the button up afresh, as SeenBox keeps captions but no button handles. The caption must
// match exactly, including case and any '&'. False means no visible button has it.
bool pressButton(const SeenBox& box, const std::string& caption) {
    std::vector<Child> children;
    ::EnumChildWindows(box.window, &collectChild, reinterpret_cast<LPARAM>(&children));
    for (const Child& child : children) {
        if (isClass(child, "Button") && child.text == caption) {
            ::PostMessageA(child.window, BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

void closeBox(const SeenBox& box) {
    ::PostMessageA(box.window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

} // namespace zvu::test
