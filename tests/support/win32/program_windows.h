#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace zvu::test {

// The windows of a program under test, found the way an automation tool finds them from
// another process: top-level windows by process and caption (controls by their designer's
// names: control_finder.h).

// A visible top-level window of the process with that caption; nullptr after the timeout.
HWND waitForWindowOfProcess(DWORD processId, const std::string& caption,
                            std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The captions of the process's visible top-level windows, now.
std::vector<std::string> visibleWindowsOfProcess(DWORD processId);

} // namespace zvu::test
