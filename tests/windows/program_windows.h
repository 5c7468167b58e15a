#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace zvu::test {

// The windows of a program under test, found the way an automation tool finds them from
// another process: top-level windows by process and caption (controls by their designer's
// names: control_finder.h).

// A visible top-level window of the process with that caption; nullptr after the timeout.
HWND waitForWindowOfProcess(DWORD processId, const std::string& caption,
                            std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Polls until the condition holds; false after the timeout.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace zvu::test
