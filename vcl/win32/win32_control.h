#pragma once

// What the Win32 backend's classes share: the module, the DPI, fonts, colours, pictures and
// the pass's hold on closing. Internal to vcl/win32.

#include "VclTypes.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zvu::vcl::win32 {

// The window property that holds the designer's name, as a global atom.
inline constexpr const char* kNameProperty = "zvu.name";

HINSTANCE instance();

// The system's dots per inch (96 at 100 %), and design pixels at 96 dpi scaled to it.
int systemDpi();
int scale(int designPixels);

// A font of the process's cache (alive until the process ends), made with
// CreateFontIndirectA from the first face that is installed, or one of similar metrics.
HFONT fontFor(const TFont& font);

COLORREF colorOf(TColor color);
HBRUSH brushOf(TColor color);

// A bitmap resource of the program by name ("save", "close"); nullptr when it has none.
HBITMAP loadPicture(const std::string& name);

// Hands a control's notifications (WM_COMMAND, WM_CTLCOLOR...) that reach its parent window
// to the control. True when it took the message.
bool routeToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// While a pass runs its windows' closing waits: true when the close of form was taken to be
// carried out once the pass has ended.
bool holdCloseDuringPass(HWND form);
// A pass begins and ends; the end gives the forms whose closing was held.
void beginPassHold();
std::vector<HWND> endPassHold();

} // namespace zvu::vcl::win32
