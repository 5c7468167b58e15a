#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace zvu::test {

// The windows of a program under test, found the way an automation tool finds them from
// another process: top-level windows by process and caption, controls by the designer's
// name that each one carries as its "zvu.name" property (a global atom).

// A visible top-level window of the process with that caption; nullptr after the timeout.
HWND waitForWindowOfProcess(DWORD processId, const std::string& caption,
                            std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The designer's name of a control, empty when it has none.
std::string designerName(HWND control);

// The control of that name anywhere inside the window, the name's capitals aside; nullptr
// when there is none.
HWND controlNamed(HWND window, const std::string& name);

// Polls until the condition holds; false after the timeout.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace zvu::test
