/*
 * Ties a tree of control objects to their native windows and passes names, fonts, places and DPI
 * on to them. A window property leads from a window back to its object. A name or font may be set
 * before the window exists, since Attach applies both once there is a handle. Font and DPI are
 * looked up through the parents, with the fallback at the root. A changed text, font or place ends
 * in Refit, where the root fits the tree again, using DesignedBox to collect the boxes and
 * PlaceFitted to hand the results down.
 */
#include "TWinControl.h"

#include "vcl/win32/win32_control.h"

#include <algorithm>

namespace zvu::vcl {

namespace {

constexpr const char* kControlProperty = "zvu.control";

const TFont& defaultFont() {
    static const TFont font{{"MS Sans Serif"}, 11, false};
    return font;
}

} // namespace

TWinControl::TWinControl(TWinControl* AParent) : TComponent(AParent), m_parent(AParent) {
    if (m_parent != nullptr)
        m_parent->m_controls.push_back(this);
}

// Each control inside takes itself out of m_controls as it is deleted, so this must happen here:
// by the time the base destructor ran, that list would be gone.
TWinControl::~TWinControl() {
    // The controls inside go first, while this window still exists.
    freeOwned();
    if (m_parent != nullptr) {
        auto& list = m_parent->m_controls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (m_handle != nullptr) {
        ::RemovePropA(m_handle, kControlProperty);
        ::RemovePropA(m_handle, win32::kNameProperty);
        ::DestroyWindow(m_handle);
    }
    // Global atoms are counted and outlive the program, so the count taken in ApplyName is given
    // back.
    if (m_nameAtom != 0)
        ::GlobalDeleteAtom(m_nameAtom);
}

// The counter sits on the root, so controls in nested group boxes share one sequence: 100, 101,
// 102. It only goes up, so a deleted control's id is not given out again.
unsigned TWinControl::NextControlId() {
    TWinControl* root = this;
    while (root->m_parent != nullptr)
        root = root->m_parent;
    return root->m_nextControlId++;
}

// Needs a parent whose window already exists, as WS_CHILD demands one. The window starts with no
// size and gets its place later from ApplyBounds or PlaceFitted.
void TWinControl::CreateChild(const char* windowClass, unsigned long style, unsigned long exStyle) {
    m_controlId = NextControlId();
    HWND window = ::CreateWindowExA(
        exStyle, windowClass, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_parent->Handle(),
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(m_controlId)), win32::instance(), nullptr);
    Attach(window);
}

void TWinControl::Attach(HWND__* window) {
    m_handle = window;
    if (m_handle == nullptr)
        return;
    ::SetPropA(m_handle, kControlProperty, this);
    if (m_nameAtom != 0)
        ::SetPropA(m_handle, win32::kNameProperty,
                   reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(m_nameAtom)));
    sendFont();
}

// A window without the property, such as one that is no control, gives nullptr.
TWinControl* TWinControl::FromHandle(HWND__* window) {
    if (window == nullptr)
        return nullptr;
    return static_cast<TWinControl*>(::GetPropA(window, kControlProperty));
}

void TWinControl::ApplyName() {
    const std::string name = Name();
    if (m_nameAtom != 0)
        ::GlobalDeleteAtom(m_nameAtom);
    m_nameAtom = name.empty() ? 0 : ::GlobalAddAtomA(name.c_str());
    if (m_handle != nullptr)
        ::SetPropA(m_handle, win32::kNameProperty,
                   reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(m_nameAtom)));
}

void TWinControl::ApplyBounds() {
    const Bounds& designed = Designed();
    if (m_handle != nullptr)
        ::SetWindowPos(m_handle, nullptr, Scale(designed.left), Scale(designed.top),
                       Scale(designed.width), Scale(designed.height),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    Refit();
}

FitBox TWinControl::DesignedBox() const {
    const Bounds& designed = Designed();
    FitBox box;
    box.left = Scale(designed.left);
    box.top = Scale(designed.top);
    box.width = SizesToCaption() ? 0 : Scale(designed.width);
    box.height = Scale(designed.height);
    // The height comes from the real window here, as the control sizes itself; only the difference
    // is used, because GetWindowRect answers in screen coordinates.
    if (SizesToCaption() && m_handle != nullptr) {
        RECT shown{};
        ::GetWindowRect(m_handle, &shown);
        box.height = shown.bottom - shown.top;
    }
    box.neededWidth = NeededWidth();
    for (const TWinControl* control : m_controls)
        box.inside.push_back(control->DesignedBox());
    return box;
}

void TWinControl::PlaceFitted(const FitBox& box) {
    if (m_handle != nullptr)
        ::SetWindowPos(m_handle, nullptr, box.fitLeft, box.top, box.fitWidth, box.height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    // Boxes are matched to controls by position, in the order DesignedBox added them, so no
    // control may be made or deleted between the two calls.
    for (std::size_t i = 0; i < m_controls.size() && i < box.inside.size(); ++i)
        m_controls[i]->PlaceFitted(box.inside[i]);
}

void TWinControl::Refit() {
    TWinControl* root = this;
    while (root->m_parent != nullptr)
        root = root->m_parent;
    root->FitToText();
}

int TWinControl::TextWidth(const std::string& text) const {
    if (m_handle == nullptr || text.empty())
        return 0;
    HDC dc = ::GetDC(m_handle);
    // A fresh DC holds the system's default font, so the control's own is selected for measuring
    // and the old one put back before the release.
    HGDIOBJ old = ::SelectObject(dc, win32::fontFor(Font(), Dpi()));
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_handle, dc);
    return extent.cx;
}

int TWinControl::Scale(int designPixels) const {
    return win32::scale(designPixels, Dpi());
}

int TWinControl::Dpi() const {
    if (m_parent != nullptr)
        return m_parent->Dpi();
    return m_dpi > 0 ? m_dpi : win32::systemDpi();
}

// Does not use sendFont, which passes over controls with their own font: a new DPI concerns those
// too. The window gets its font before FontChanged runs, so an override sees the new one.
void TWinControl::LayOutForDpi() {
    if (m_handle != nullptr)
        ::SendMessageA(m_handle, WM_SETFONT,
                       reinterpret_cast<WPARAM>(win32::fontFor(Font(), Dpi())), TRUE);
    DpiChanged();
    FontChanged();
    // A form keeps its own size rules; a control goes where the designer put it, scaled.
    if (m_parent != nullptr)
        ApplyBounds();
    for (TWinControl* control : m_controls)
        control->LayOutForDpi();
}

void TWinControl::ApplyFont() {
    sendFont();
    Refit();
}

const TFont& TWinControl::Font() const {
    if (OwnFont())
        return *OwnFont();
    return m_parent != nullptr ? m_parent->Font() : defaultFont();
}

// Stops at a control with its own font, since the controls inside that one inherit from it and not
// from here.
void TWinControl::sendFont() {
    if (m_handle != nullptr)
        ::SendMessageA(m_handle, WM_SETFONT,
                       reinterpret_cast<WPARAM>(win32::fontFor(Font(), Dpi())), TRUE);
    FontChanged();
    for (TWinControl* control : m_controls)
        if (!control->OwnFont())
            control->sendFont();
}

void TWinControl::SetFocus() {
    if (m_handle != nullptr)
        ::SetFocus(m_handle);
}

void TWinControl::Command(unsigned /*code*/) {}

HBRUSH__* TWinControl::ControlColor(HDC__* /*dc*/) {
    return nullptr;
}

std::string TWinControl::WindowBytes() const {
    if (m_handle == nullptr)
        return {};
    // The length leaves out the terminator, so the buffer gets one byte more: "Save" gives 4,
    // takes 5 and is cut back to the 4 that WM_GETTEXT reports. The reported length can exceed the
    // text copied, hence the second count.
    const LRESULT length = ::SendMessageA(m_handle, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT got =
        ::SendMessageA(m_handle, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got));
    return text;
}

void TWinControl::SetWindowBytes(const std::string& text) {
    if (m_handle != nullptr)
        ::SendMessageA(m_handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Refit();
}

} // namespace zvu::vcl
