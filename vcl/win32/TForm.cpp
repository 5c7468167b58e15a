#include "TForm.h"

#include "platform/scope.h"
#include "vcl/application.h"
#include "vcl/session.h"
#include "vcl/win32/application_window.h"
#include "vcl/win32/win32_control.h"

#include <commctrl.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace zvu::vcl {

namespace {

constexpr const char* kFormClass = "zvu.Form";

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

} // namespace

namespace win32 {

// The window procedure of every form, a friend of TForm.
struct FormWindow {
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* form = reinterpret_cast<TForm*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
        if (form == nullptr)
            return ::DefWindowProcA(window, message, wParam, lParam);
        return form->WindowMessage(message, wParam, lParam);
    }

    static void registerClass() {
        static const bool registered = [] {
            INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
            ::InitCommonControlsEx(&controls);
            WNDCLASSEXA formClass{};
            formClass.cbSize = sizeof formClass;
            formClass.style = CS_DBLCLKS;
            formClass.lpfnWndProc = procedure;
            formClass.hInstance = instance();
            formClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
            formClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
            formClass.lpszClassName = kFormClass;
            return ::RegisterClassExA(&formClass) != 0;
        }();
        (void)registered;
    }
};

} // namespace win32

namespace {

struct Frame {
    DWORD style;
    DWORD exStyle;
};

Frame frameOf(TFormBorderStyle borderStyle, TBorderIcons icons) {
    using Style = TFormBorderStyle;
    constexpr DWORD kCommon = WS_CLIPCHILDREN;
    constexpr DWORD kCommonEx = WS_EX_CONTROLPARENT;
    switch (borderStyle) {
    case Style::bsNone:
        return {kCommon | WS_POPUP, kCommonEx};
    case Style::bsDialog:
        return {kCommon | WS_CAPTION | WS_SYSMENU, kCommonEx | WS_EX_DLGMODALFRAME};
    case Style::bsToolWindow:
        return {kCommon | WS_CAPTION | WS_SYSMENU, kCommonEx | WS_EX_TOOLWINDOW};
    case Style::bsSizeToolWin:
        return {kCommon | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, kCommonEx | WS_EX_TOOLWINDOW};
    case Style::bsSingle:
    case Style::bsSizeable:
        break;
    }
    DWORD style = kCommon | WS_CAPTION;
    // The minimise and maximise boxes show only beside a system menu.
    if (icons.systemMenu) {
        style |= WS_SYSMENU;
        if (icons.minimize)
            style |= WS_MINIMIZEBOX;
        if (icons.maximize)
            style |= WS_MAXIMIZEBOX;
    }
    if (borderStyle == Style::bsSizeable)
        style |= WS_THICKFRAME;
    return {style, kCommonEx};
}

// The outer size of a client area at a DPI: AdjustWindowRectExForDpi where the system has it
// (Windows 10 1607 on), else the system-DPI AdjustWindowRectEx.
SIZE outerOf(int clientWidth, int clientHeight, const Frame& frame, int dpi) {
    RECT rect{0, 0, clientWidth, clientHeight};
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjustForDpi != nullptr)
        adjustForDpi(&rect, frame.style, FALSE, frame.exStyle, static_cast<UINT>(dpi));
    else
        ::AdjustWindowRectEx(&rect, frame.style, FALSE, frame.exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

TForm::TForm() : TWinControl(nullptr), CustomForm(this, this) {
    win32::FormWindow::registerClass();
    const Frame frame = frameOf(BorderStyle(), BorderIcons());
    // Owned by the application's window, which has the program's one task-bar entry: the
    // form has none of its own.
    HWND window =
        ::CreateWindowExA(frame.exStyle, kFormClass, "", frame.style, CW_USEDEFAULT, CW_USEDEFAULT,
                          0, 0, win32::applicationWindow(), nullptr, win32::instance(), nullptr);
    // Until here the system's default handling answered the window's messages.
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetDpi(win32::windowDpi(window));
    Attach(window);
    // The program's icon until the form names one.
    SetIcon("");
}

TForm::~TForm() {
    // The window outlives this part of the object (its controls go first): from now on the
    // system's default handling answers its messages.
    if (Handle() != nullptr)
        ::SetWindowLongPtrA(Handle(), GWLP_USERDATA, 0);
}

void TForm::SetIcon(const std::string& name) {
    const auto load = [&name](int size) {
        HANDLE icon = name.empty() ? nullptr
                                   : ::LoadImageA(win32::instance(), name.c_str(), IMAGE_ICON, size,
                                                  size, LR_SHARED);
        if (icon == nullptr)
            icon = ::LoadImageA(win32::instance(), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size,
                                LR_SHARED);
        return reinterpret_cast<LPARAM>(icon);
    };
    ::SendMessageA(Handle(), WM_SETICON, ICON_BIG, load(::GetSystemMetrics(SM_CXICON)));
    ::SendMessageA(Handle(), WM_SETICON, ICON_SMALL, load(::GetSystemMetrics(SM_CXSMICON)));
}

void TForm::SetTabOrder(std::initializer_list<TWinControl*> controls) {
    // Tab follows the order of the windows among their siblings and enters a group box where
    // the box stands among its own: each control, and each box around it not yet placed, goes
    // after what was placed before it in its parent.
    std::map<HWND, HWND> lastInParent;
    std::set<HWND> placed;
    for (TWinControl* control : controls) {
        std::vector<HWND> chain; // the control, then the boxes around it
        for (HWND window = control->Handle(); window != nullptr && window != Handle();
             window = ::GetParent(window))
            chain.push_back(window);
        for (auto window = chain.rbegin(); window != chain.rend(); ++window) {
            if (!placed.insert(*window).second)
                continue;
            HWND parent = ::GetParent(*window);
            const auto last = lastInParent.find(parent);
            ::SetWindowPos(*window, last != lastInParent.end() ? last->second : HWND_TOP, 0, 0, 0,
                           0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            lastInParent[parent] = *window;
        }
    }
}

void TForm::Show() {
    m_shown = true;
    // A scheduled run must not appear on the desktop of whoever is logged on: unattended,
    // the forms do their work unseen, as offscreen on Linux.
    if (vcl::unattended())
        return;
    if (!m_placed) {
        m_placed = true;
        if (Position() == TPosition::poScreenCenter)
            centreOnScreen();
    }
    win32::showApplicationWindow();
    ::ShowWindow(Handle(), SW_SHOW);
    ::UpdateWindow(Handle());
}

void TForm::Hide() {
    m_shown = false;
    ::ShowWindow(Handle(), SW_HIDE);
    // The task-bar entry is the main form's.
    if (IsMainForm())
        win32::hideApplicationWindow();
}

bool TForm::Visible() const {
    return vcl::unattended() ? m_shown : ::IsWindowVisible(Handle()) != FALSE;
}

void TForm::BringToFront() {
    // Unseen, it must not take the activation from the user's window either.
    if (vcl::unattended())
        return;
    ::SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(Handle());
    ::SetActiveWindow(Handle());
}

void TForm::Close() {
    ::SendMessageA(Handle(), WM_CLOSE, 0, 0);
}

void TForm::ApplyFrame() {
    const Frame frame = frameOf(BorderStyle(), BorderIcons());
    const LONG_PTR visible = ::GetWindowLongPtrA(Handle(), GWL_STYLE) & WS_VISIBLE;
    ::SetWindowLongPtrA(Handle(), GWL_STYLE, static_cast<LONG_PTR>(frame.style) | visible);
    ::SetWindowLongPtrA(Handle(), GWL_EXSTYLE, static_cast<LONG_PTR>(frame.exStyle));
    ApplySize();
}

bool TForm::CanFitToText() const {
    return Handle() != nullptr && !m_changingDpi;
}

std::vector<FitBox> TForm::DesignedControls() {
    std::vector<FitBox> boxes;
    for (const TWinControl* control : Controls())
        boxes.push_back(control->DesignedBox());
    return boxes;
}

int TForm::DesignedClientWidth() const {
    // An outer width given, less the frame.
    const std::optional<int> outerWidth = Size().OuterWidth();
    if (!outerWidth)
        return Scale(Size().ClientWidth());
    return Scale(*outerWidth) - outerOf(0, 0, frameOf(BorderStyle(), BorderIcons()), Dpi()).cx;
}

void TForm::PlaceControls(const std::vector<FitBox>& boxes) {
    for (std::size_t i = 0; i < boxes.size() && i < Controls().size(); ++i)
        Controls()[i]->PlaceFitted(boxes[i]);
}

void TForm::ApplySize() {
    const Frame frame = frameOf(BorderStyle(), BorderIcons());
    const SIZE outer =
        outerOf(Scale(Size().ClientWidth()), Scale(Size().ClientHeight()), frame, Dpi());
    const std::optional<int> outerWidth = Size().OuterWidth();
    const std::optional<int> outerHeight = Size().OuterHeight();
    const int width = (outerWidth ? Scale(*outerWidth) : outer.cx) + ExtraWidth();
    const int height = outerHeight ? Scale(*outerHeight) : outer.cy;
    ::SetWindowPos(Handle(), nullptr, 0, 0, width, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::changeDpi(int dpi) {
    if (dpi <= 0 || dpi == Dpi())
        return;
    SetDpi(dpi);
    // The controls are fitted once, when all of them have their new fonts and places.
    {
        const platform::ScopedValue<bool> changing(m_changingDpi, true);
        LayOutForDpi();
    }
    FitToText();
    ApplySize();
    keepClientSize();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void TForm::keepClientSize() {
    // The frame drawn may not be the one computed for the new DPI (Wine draws every frame at
    // the system's): a client size the form was given is kept, the frame takes the rest.
    RECT client{};
    RECT window{};
    if (::IsIconic(Handle()) || !::GetClientRect(Handle(), &client) ||
        !::GetWindowRect(Handle(), &window))
        return;
    const int dx =
        Size().OuterWidth() ? 0 : Scale(Size().ClientWidth()) + ExtraWidth() - client.right;
    const int dy = Size().OuterHeight() ? 0 : Scale(Size().ClientHeight()) - client.bottom;
    if (dx != 0 || dy != 0)
        ::SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left + dx,
                       window.bottom - window.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::centreOnScreen() {
    RECT window{};
    ::GetWindowRect(Handle(), &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoA(::MonitorFromWindow(Handle(), MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    const RECT& area = monitor.rcWork;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    ::SetWindowPos(Handle(), nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::activated(bool byClick) {
    // The focus goes back to the control that had it, as in a dialog; Tab then goes on from
    // there. A click gives the focus to what it hits once this is done.
    if (m_focus != nullptr && ::IsWindow(m_focus) && ::IsChild(Handle(), m_focus))
        ::SetFocus(m_focus);
    else if (!byClick)
        ::SetFocus(Handle());
    // The activating click arrives after WM_ACTIVATE (WA_CLICKACTIVE): the handler has run
    // before the clicked control acts on it.
    BecomeActiveForm();
}

void TForm::closeRequested() {
    // During a pass the closing waits for its end.
    if (win32::holdCloseDuringPass(Handle()))
        return;
    if (!CloseQuery())
        return;
    Hide();
    if (IsMainForm())
        vcl::requestQuit();
}

std::intptr_t TForm::WindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    HWND window = Handle();
    LRESULT routed = 0;
    if (win32::routeToControl(message, wParam, lParam, routed))
        return routed;
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            if (focus != nullptr && ::IsChild(window, focus))
                m_focus = focus;
        } else if (HIWORD(wParam) == 0) { // not minimised
            win32::noteActiveForm(window);
            activated(LOWORD(wParam) == WA_CLICKACTIVE);
        }
        return 0;
    case WM_CLOSE:
        closeRequested();
        return 0;
    case WM_SETTINGCHANGE: {
        // "intl" names the regional settings; no name at all, a change of anything.
        const char* area = reinterpret_cast<const char*>(lParam);
        if (area == nullptr || std::strcmp(area, "intl") == 0)
            SettingChanged();
        break;
    }
    case WM_SYSCOMMAND:
        // An owned window would shrink to a caption above the task bar: the main form goes
        // down with the application, into its entry.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && IsMainForm()) {
            win32::minimizeApplication();
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: where the system suggests, then every font,
        // picture and place again for the new DPI, and the size that follows from them.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        changeDpi(HIWORD(wParam));
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

} // namespace zvu::vcl
