/*
 * Finds windows of another process by asking Windows to enumerate them and testing each in a
 * callback. Each search keeps its criteria and its result in a struct on the caller's stack, whose
 * address travels through the LPARAM. Top-level windows are polled for through waitUntil because
 * they may appear late, while controlNamed looks just once, so its window must already have its
 * controls.
 */
#include "program_windows.h"

#include "box_finder.h"

#include <thread>

namespace zvu::test {

namespace {

struct WindowSearch {
    DWORD processId;
    const std::string& caption;
    HWND found = nullptr;
};

// Returning FALSE ends the enumeration at the first match. The caption is read last, only for
// visible windows of the right process.
BOOL CALLBACK matchTopLevel(HWND window, LPARAM searchPointer) {
    auto& search = *reinterpret_cast<WindowSearch*>(searchPointer);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId == search.processId && ::IsWindowVisible(window) &&
        windowText(window) == search.caption) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

struct ControlSearch {
    const std::string& name;
    HWND found = nullptr;
};

// An empty name would match the first control that has no name property.
BOOL CALLBACK matchControl(HWND window, LPARAM searchPointer) {
    auto& search = *reinterpret_cast<ControlSearch*>(searchPointer);
    // Global atoms ignore case, so a name that another control of the process spells with
    // other capitals ("memo1" after "Memo1") reads back in that spelling.
    if (::lstrcmpiA(designerName(window).c_str(), search.name.c_str()) == 0) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND waitForWindowOfProcess(DWORD processId, const std::string& caption,
                            std::chrono::milliseconds timeout) {
    WindowSearch search{processId, caption};
    waitUntil(
        [&] {
            ::EnumWindows(&matchTopLevel, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeout);
    return search.found;
}

// The property holds a global atom, which other processes can read too. Without the property, or
// with an atom that has no name, the result is empty.
std::string designerName(HWND control) {
    const auto atom =
        static_cast<ATOM>(reinterpret_cast<UINT_PTR>(::GetPropA(control, "zvu.name")));
    if (atom == 0)
        return {};
    char name[256] = {};
    return std::string(name, ::GlobalGetAtomNameA(atom, name, sizeof name));
}

HWND controlNamed(HWND window, const std::string& name) {
    ControlSearch search{name};
    // Goes through every descendant, the controls inside group boxes included.
    ::EnumChildWindows(window, &matchControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The condition is tested before the deadline, so it runs at least once even with a timeout of
// zero.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace zvu::test
