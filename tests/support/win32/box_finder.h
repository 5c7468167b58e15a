#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zvu::test {

// A dialog box as its user sees it, read through window messages the way any other program
// (a screen reader, an automation tool) would read it.
struct SeenBox {
    HWND window = nullptr;
    std::string caption;
    std::string text;                 // its non-empty static texts, joined by '\n'
    std::vector<std::string> buttons; // captions, left to right
    std::string defaultButton;        // caption of the dialog's default button, if any
    HICON icon = nullptr;             // the picture beside the text, if any
};

// Waits for a visible dialog box of the thread or process and reads it.
std::optional<SeenBox>
waitForBoxOfThread(DWORD threadId, std::chrono::milliseconds timeout = std::chrono::seconds(10));
std::optional<SeenBox>
waitForBoxOfProcess(DWORD processId, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Presses the button with that caption, as a click does.
bool pressButton(const SeenBox& box, const std::string& caption);

// Closes the box as its title bar's close button does.
void closeBox(const SeenBox& box);

// The text of any window, also of another process.
std::string windowText(HWND window);

} // namespace zvu::test
