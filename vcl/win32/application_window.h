#pragma once

// The application's own window, as the component library has one: hidden behind a size of
// nothing, it owns every form and gives the program its one task-bar and Alt+Tab entry,
// captioned with the application title and showing the program's icon. Owned windows have no
// entry of their own, tool windows included. Internal to vcl/win32.

#include <windows.h>

namespace zvu::vcl::win32 {

// Made on first use; it lasts as long as the process.
HWND applicationWindow();
// The entry shows while a form does: called when one is shown, with the title as it is now.
void showApplicationWindow();
void hideApplicationWindow();
// Minimising the main form minimises the application, which hides its forms with it; the
// entry brings them back.
void minimizeApplication();
// The form that was activated last, which choosing the entry activates again.
void noteActiveForm(HWND form);

} // namespace zvu::vcl::win32
