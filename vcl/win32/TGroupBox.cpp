#include "TGroupBox.h"

#include "vcl/win32/win32_control.h"

#include <commctrl.h>

namespace zvu::vcl {

namespace {

LRESULT CALLBACK groupBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              UINT_PTR /*id*/, DWORD_PTR /*data*/) {
    LRESULT result = 0;
    if (win32::routeToControl(message, wParam, lParam, result))
        return result;
    if (message == WM_PRINTCLIENT) {
        // A themed control inside asks for the ground behind it this way. The box would draw
        // its caption into the control's DC and leave its own font selected there, and the
        // control's text would come out in the box's bold font: give the ground alone.
        RECT area{};
        ::GetClientRect(window, &area);
        ::FillRect(reinterpret_cast<HDC>(wParam), &area, ::GetSysColorBrush(COLOR_BTNFACE));
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        // The form clips its children, so the box lays its own ground under its frame and
        // controls; the button class would leave it unpainted.
        RECT area{};
        ::GetClientRect(window, &area);
        ::FillRect(reinterpret_cast<HDC>(wParam), &area, ::GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    if (message == WM_NCDESTROY)
        ::RemoveWindowSubclass(window, groupBoxProc, 0);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

int TGroupBox::NeededWidth() const {
    const std::string caption = WindowBytes();
    return caption.empty() ? 0 : TextWidth(caption) + Scale(16);
}

TGroupBox::TGroupBox(TWinControl* AParent) : TWinControl(AParent) {
    CreateChild("BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    ::SetWindowSubclass(Handle(), groupBoxProc, 0, 0);
}

} // namespace zvu::vcl
