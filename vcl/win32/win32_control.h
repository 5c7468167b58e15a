#pragma once

// What the Win32 backend's classes share: the module, the DPI, fonts, colours, pictures,
// the routing of notifications and the pass's hold on closing. Internal to vcl/win32.

#include "vcl/VclTypes.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zvu::vcl::win32 {

// The window property that holds the designer's name, as a global atom.
inline constexpr const char* kNameProperty = "zvu.name";

HINSTANCE instance();

// The system's dots per inch (96 at 100 %).
int systemDpi();
// The dots per inch of the monitor a window is on, where the system tells them (Windows 10
// 1607 on); otherwise the system's.
int windowDpi(HWND window);
// Design pixels at 96 dpi at another DPI.
int scale(int designPixels, int dpi);

// A font of the process's cache (alive until the process ends) at a DPI, made with
// CreateFontIndirectA from the first face that is installed, or one of similar metrics.
HFONT fontFor(const TFont& font, int dpi);

COLORREF colorOf(TColor color);
HBRUSH brushOf(TColor color);

// A bitmap resource of the program by name ("save", "close"), drawn for 96 dpi and stretched
// to the DPI's size; nullptr when it has none.
HBITMAP loadPicture(const std::string& name, int dpi);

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
