#include "vcl/message_box.h"

#include "vcl/session.h"
#include "vcl/win32/application_window.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zvu::vcl {

namespace {

// Texts are in the ANSI code page; the task dialog takes UTF-16.
std::wstring widen(const std::string& text) {
    if (text.empty())
        return {};
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          length);
    return wide;
}

// While a box is up the program's other windows take no input, as with an application-modal
// box; the window that was active gets its activation back.
class ThreadWindowsDisabled {
public:
    ThreadWindowsDisabled() : m_active(::GetActiveWindow()) {
        ::EnumThreadWindows(::GetCurrentThreadId(), &ThreadWindowsDisabled::disable,
                            reinterpret_cast<LPARAM>(this));
    }
    ~ThreadWindowsDisabled() {
        for (HWND window : m_disabled)
            if (::IsWindow(window))
                ::EnableWindow(window, TRUE);
        if (m_active != nullptr && ::IsWindow(m_active))
            ::SetActiveWindow(m_active);
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK disable(HWND window, LPARAM self) {
        if (::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
            ::EnableWindow(window, FALSE);
            reinterpret_cast<ThreadWindowsDisabled*>(self)->m_disabled.push_back(window);
        }
        return TRUE;
    }

    HWND m_active;
    std::vector<HWND> m_disabled;
};

int commandId(BoxButton button) {
    switch (button) {
    case BoxButton::Abort:
        return IDABORT;
    case BoxButton::Retry:
        return IDRETRY;
    case BoxButton::Ok:
        break;
    }
    return IDOK;
}

const wchar_t* caption(BoxButton button) {
    switch (button) {
    case BoxButton::Abort:
        return L"&Abort";
    case BoxButton::Retry:
        return L"&Retry";
    case BoxButton::Ok:
        break;
    }
    return L"OK";
}

UINT messageBoxIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return MB_ICONINFORMATION;
    case BoxIcon::Warning:
        return MB_ICONWARNING;
    case BoxIcon::Stop:
        return MB_ICONSTOP;
    case BoxIcon::None:
        break;
    }
    return 0;
}

PCWSTR taskDialogIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return TD_INFORMATION_ICON;
    case BoxIcon::Warning:
        return TD_WARNING_ICON;
    case BoxIcon::Stop:
        return TD_ERROR_ICON;
    case BoxIcon::None:
        break;
    }
    return nullptr;
}

void centreOnItsMonitor(HWND window) {
    RECT box{};
    ::GetWindowRect(window, &box);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoA(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    const RECT& area = monitor.rcWork;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    ::SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HRESULT CALLBACK taskDialogEvent(HWND window, UINT notification, WPARAM, LPARAM, LONG_PTR) {
    if (notification == TDN_CREATED)
        centreOnItsMonitor(window);
    return S_OK;
}

// While a form shows, a box belongs to the application window, as a form does: it then has
// no task-bar entry of its own beside the application's. Before any form shows (a box of the
// start-up) it stands alone, so that it can still be found.
HWND boxOwner() {
    HWND application = vcl::win32::applicationWindow();
    return application != nullptr && ::IsWindowVisible(application) ? application : nullptr;
}

// The system's own box: one OK that closing the box also gives. It centres itself (over its
// owner, which sits at the centre of the screen).
std::optional<BoxButton> showMessageBox(const BoxRequest& request) {
    const int answer = ::MessageBoxA(boxOwner(), request.text.c_str(), request.caption.c_str(),
                                     MB_OK | MB_SETFOREGROUND | messageBoxIcon(request.icon));
    return answer == IDOK ? std::optional<BoxButton>(BoxButton::Ok) : request.closeCountsAs;
}

// Any other set of buttons ("&Abort" and "&Retry" without the Ignore of MessageBox's).
std::optional<BoxButton> showTaskDialog(const BoxRequest& request) {
    const std::wstring title = widen(request.caption);
    const std::wstring content = widen(request.text);
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (BoxButton button : request.buttons)
        buttons.push_back({commandId(button), caption(button)});

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = boxOwner();
    config.dwFlags = request.closeCountsAs ? TDF_ALLOW_DIALOG_CANCELLATION : 0;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = taskDialogIcon(request.icon);
    config.pszContent = content.c_str();
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = request.defaultButton ? commandId(*request.defaultButton) : 0;
    config.pfCallback = &taskDialogEvent;

    int pressed = 0;
    if (FAILED(::TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return request.closeCountsAs;
    const auto button = std::find_if(request.buttons.begin(), request.buttons.end(),
                                     [&](BoxButton b) { return commandId(b) == pressed; });
    if (button != request.buttons.end())
        return *button;
    return request.closeCountsAs;
}

} // namespace

std::optional<BoxButton> showBox(const BoxRequest& request) {
    if (unattended())
        return answerBoxUnattended(request);
    const ThreadWindowsDisabled modal;
    const bool plainOk = request.buttons == std::vector<BoxButton>{BoxButton::Ok} &&
                         request.closeCountsAs == BoxButton::Ok;
    return plainOk ? showMessageBox(request) : showTaskDialog(request);
}

} // namespace zvu::vcl
