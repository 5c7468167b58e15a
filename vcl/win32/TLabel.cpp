#include "TLabel.h"

#include "vcl/win32/win32_control.h"

namespace zvu::vcl {

TLabel::TLabel(TWinControl* AParent) : TWinControl(AParent) {
    CreateChild("STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0);
}

void TLabel::ApplyBounds() {
    TWinControl::ApplyBounds();
    FitCaption();
}

void TLabel::ApplyCaption() {
    SetWindowBytes(Caption());
    FitCaption();
}

void TLabel::FontChanged() {
    FitCaption();
}

void TLabel::FitCaption() {
    // Never narrower than its caption either way: the form makes room for it where the
    // designed width is too small for the font in use.
    if (!AutoSize() || Handle() == nullptr) {
        Refit();
        return;
    }
    HDC dc = ::GetDC(Handle());
    HGDIOBJ old = ::SelectObject(dc, win32::fontFor(Font(), Dpi()));
    SIZE extent{};
    // An empty caption keeps the height of a line.
    const std::string caption = Caption();
    const std::string measured = caption.empty() ? std::string(" ") : caption;
    ::GetTextExtentPoint32A(dc, measured.data(), static_cast<int>(measured.size()), &extent);
    if (caption.empty())
        extent.cx = 0;
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    ::SetWindowPos(Handle(), nullptr, 0, 0, extent.cx, extent.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Refit();
}

} // namespace zvu::vcl
