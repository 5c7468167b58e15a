#pragma once

// What the Win32 backend's classes share: the module, the DPI, fonts, colours, pictures,
// the routing of notifications and the pass's hold on closing. Internal to vcl/win32.

#include "VclTypes.h"

#include <windows.h>

#include <cstdint>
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

// The real time line of the process (the performance counter), in nanoseconds.
std::int64_t nowNs();

// A timer period of 1 ms for as long as it lives, so that waits and timers of the system
// end within a millisecond of their time rather than on its 16 ms tick.
class FineTimerPeriod {
public:
    FineTimerPeriod();
    ~FineTimerPeriod();
    FineTimerPeriod(const FineTimerPeriod&) = delete;
    FineTimerPeriod& operator=(const FineTimerPeriod&) = delete;

private:
    bool m_set;
};

// While a pass handles messages, a form's closing waits: true when the close of form was
// taken to be carried out once the pass has ended.
bool holdCloseDuringPass(HWND form);
// A pass begins and ends; the end gives the forms whose closing was held.
void beginPassHold();
std::vector<HWND> endPassHold();
// The pass is handling messages (closes are held) or not (a box's loop, say).
void setPassHandling(bool handling);

} // namespace zvu::vcl::win32
