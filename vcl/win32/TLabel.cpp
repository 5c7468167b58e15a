#include "TLabel.h"

#include "win32_control.h"

namespace zvu::vcl {

TLabel::TLabel(TWinControl* AParent) : TWinControl(AParent) {
    CreateChild("STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0);
}

void TLabel::SetLeft(int left) {
    TWinControl::SetBounds(left, Top(), Width(), Height());
    fitCaption();
}

void TLabel::SetTop(int top) {
    TWinControl::SetBounds(Left(), top, Width(), Height());
    fitCaption();
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    fitCaption();
}

void TLabel::SetAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    fitCaption();
}

void TLabel::SetCaption(const std::string& caption) {
    m_caption = caption;
    SetWindowBytes(caption);
    fitCaption();
}

void TLabel::FontChanged() {
    fitCaption();
}

void TLabel::fitCaption() {
    // Never narrower than its caption either way: the form makes room for it where the
    // designed width is too small for the font in use.
    if (!m_autoSize || Handle() == nullptr) {
        Refit();
        return;
    }
    HDC dc = ::GetDC(Handle());
    HGDIOBJ old = ::SelectObject(dc, win32::fontFor(Font()));
    SIZE extent{};
    // An empty caption keeps the height of a line.
    const std::string& measured = m_caption.empty() ? std::string(" ") : m_caption;
    ::GetTextExtentPoint32A(dc, measured.data(), static_cast<int>(measured.size()), &extent);
    if (m_caption.empty())
        extent.cx = 0;
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    ::SetWindowPos(Handle(), nullptr, 0, 0, extent.cx, extent.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Refit();
}

} // namespace zvu::vcl
