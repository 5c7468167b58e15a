#include "vcl/win32/application_window.h"

#include "TForm.h"
#include "vcl/application.h"
#include "vcl/win32/win32_control.h"

#include <vector>

namespace zvu::vcl::win32 {

namespace {

constexpr const char* kApplicationClass = "zvu.Application";
// Sent to itself once an activation through its entry is complete.
constexpr UINT kActivateForm = WM_APP + 1;

HICON programIcon(int metric) {
    const int size = ::GetSystemMetrics(metric);
    return static_cast<HICON>(
        ::LoadImageA(instance(), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, LR_SHARED));
}

struct Forms {
    HWND lastActive = nullptr;
    // Hidden with the application's minimising, shown again when it is restored.
    std::vector<HWND> hidden;
};

Forms& forms() {
    static Forms state;
    return state;
}

bool canActivate(HWND window) {
    return window != nullptr && ::IsWindow(window) && ::IsWindowVisible(window) &&
           ::IsWindowEnabled(window);
}

// The form the entry stands for: the one that was active last, else the main form.
void activateForm(HWND application) {
    if (::GetActiveWindow() != application)
        return;
    HWND form = forms().lastActive;
    if (!canActivate(form)) {
        TForm* main = TForm::MainForm();
        form = main != nullptr ? main->Handle() : nullptr;
    }
    if (canActivate(form))
        ::SetActiveWindow(form);
}

BOOL CALLBACK noteShownForm(HWND window, LPARAM list) {
    if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == applicationWindow())
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The system hides a minimised window's owned windows itself, but not every one does (Wine).
void hideForms() {
    std::vector<HWND>& hidden = forms().hidden;
    ::EnumThreadWindows(::GetCurrentThreadId(), noteShownForm, reinterpret_cast<LPARAM>(&hidden));
    for (HWND window : hidden)
        ::ShowWindow(window, SW_HIDE);
}

void showHiddenForms() {
    std::vector<HWND> hidden;
    hidden.swap(forms().hidden);
    for (HWND window : hidden)
        if (::IsWindow(window))
            ::ShowWindow(window, SW_SHOWNA);
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
        // Chosen in the task bar or with Alt+Tab: the activation goes on to a form.
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0)
            ::PostMessageA(window, kActivateForm, 0, 0);
        return 0;
    case kActivateForm:
        activateForm(window);
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_RESTORED && !forms().hidden.empty()) {
            showHiddenForms();
            if (::GetActiveWindow() == window)
                activateForm(window);
        }
        break;
    case WM_CLOSE:
        // "Close window" in the entry's menu closes the main form, which ends the program.
        if (TForm* main = TForm::MainForm())
            main->Close();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND create() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance();
    windowClass.hIcon = programIcon(SM_CXICON);
    windowClass.hIconSm = programIcon(SM_CXSMICON);
    windowClass.lpszClassName = kApplicationClass;
    ::RegisterClassExA(&windowClass);
    // A popup with a caption and no size: the caption and the minimise box give it its entry
    // and its place in Alt+Tab; being a popup, it may stay smaller than a caption needs. It
    // sits at the centre of the screen, where the system maps it.
    const int left = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    const int top = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND window =
        ::CreateWindowExA(0, kApplicationClass, vcl::applicationTitle().c_str(),
                          WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                          left, top, 0, 0, nullptr, nullptr, instance(), nullptr);
    if (window != nullptr) {
        ::SendMessageA(window, WM_SETICON, ICON_BIG,
                       reinterpret_cast<LPARAM>(programIcon(SM_CXICON)));
        ::SendMessageA(window, WM_SETICON, ICON_SMALL,
                       reinterpret_cast<LPARAM>(programIcon(SM_CXSMICON)));
    }
    return window;
}

} // namespace

HWND applicationWindow() {
    static const HWND window = create();
    return window;
}

void showApplicationWindow() {
    HWND window = applicationWindow();
    if (window == nullptr)
        return;
    // The program may have set its title after the window was made.
    ::SetWindowTextA(window, vcl::applicationTitle().c_str());
    if (!::IsWindowVisible(window))
        ::ShowWindow(window, SW_SHOWNA);
}

void hideApplicationWindow() {
    if (HWND window = applicationWindow(); window != nullptr)
        ::ShowWindow(window, SW_HIDE);
}

void minimizeApplication() {
    HWND window = applicationWindow();
    if (window == nullptr || ::IsIconic(window))
        return;
    hideForms();
    ::ShowWindow(window, SW_MINIMIZE);
}

void noteActiveForm(HWND form) {
    forms().lastActive = form;
}

} // namespace zvu::vcl::win32
