/*
 * Finds another process's visible top-level windows by enumerating the desktop's windows and
 * filtering on the owning process id. One caller polls until a caption matches or time runs out;
 * the other takes a single snapshot of captions.
 */
#include "tests/support/win32/program_windows.h"

#include "tests/support/wait_until.h"
#include "tests/support/win32/box_finder.h"

namespace zvu::test {

namespace {

struct WindowSearch {
    DWORD processId;
    // A reference, so the caller's string must outlive the search.
    const std::string& caption;
    HWND found = nullptr;
};

BOOL CALLBACK matchTopLevel(HWND window, LPARAM searchPointer) {
    auto& search = *reinterpret_cast<WindowSearch*>(searchPointer);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    // The process is compared first, so captions are read only from the wanted process's windows;
    // the caption must match exactly, case included.
    if (processId == search.processId && ::IsWindowVisible(window) &&
        windowText(window) == search.caption) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

struct VisibleWindows {
    DWORD processId;
    std::vector<std::string> captions;
};

BOOL CALLBACK noteVisible(HWND window, LPARAM listPointer) {
    auto& list = *reinterpret_cast<VisibleWindows*>(listPointer);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (processId == list.processId && ::IsWindowVisible(window))
        list.captions.push_back(windowText(window));
    // TRUE keeps the enumeration going, as every window has to be looked at.
    return TRUE;
}

} // namespace

std::vector<std::string> visibleWindowsOfProcess(DWORD processId) {
    VisibleWindows list{processId, {}};
    ::EnumWindows(&noteVisible, reinterpret_cast<LPARAM>(&list));
    return list.captions;
}

HWND waitForWindowOfProcess(DWORD processId, const std::string& caption,
                            std::chrono::milliseconds timeout) {
    WindowSearch search{processId, caption};
    // Each turn enumerates afresh, so a window created after the call is still found; the same
    // search can be reused because found stays null until a match.
    waitUntil(
        [&] {
            ::EnumWindows(&matchTopLevel, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeout);
    return search.found;
}

} // namespace zvu::test
