#include "TBitBtn.h"

#include "vcl/win32/win32_control.h"

#include <commctrl.h>

namespace zvu::vcl {

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);

bool isEnter(const MSG* message) {
    return message != nullptr && message->wParam == VK_RETURN &&
           (message->message == WM_KEYDOWN || message->message == WM_KEYUP);
}

// The dialog keys make a push button with the focus the default one, and Enter on a control
// without the focus would then press it. This one answers as a button that is no push button
// and never takes the default style; it asks for Enter while it has the focus and presses
// itself, once per press (Alt with its letter and the space bar press it as ever).
LRESULT CALLBACK focusedEnterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR /*id*/, DWORD_PTR /*data*/) {
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = ::DefSubclassProc(window, message, wParam, lParam) &
                       ~static_cast<LRESULT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
        if (isEnter(reinterpret_cast<const MSG*>(lParam)))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            constexpr LPARAM kRepeated = 1 << 30;
            if ((lParam & kRepeated) == 0 && ::GetFocus() == window)
                ::SendMessageA(window, BM_CLICK, 0, 0);
            return 0;
        }
        break;
    case BM_SETSTYLE:
        wParam = (wParam & ~static_cast<WPARAM>(0x0F)) | BS_PUSHBUTTON;
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, focusedEnterProc, 0);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

TBitBtn::TBitBtn(TWinControl* AParent) : TWinControl(AParent), CustomBitBtn(this) {
    CreateChild("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0);
    ::SetWindowSubclass(Handle(), focusedEnterProc, 0, 0);
}

TBitBtn::~TBitBtn() {
    if (m_pictures != nullptr)
        ::ImageList_Destroy(m_pictures);
}

void TBitBtn::SetGlyph(const std::string& normal, const std::string& disabled) {
    m_normal = normal;
    m_disabled = disabled;
    showPictures();
}

void TBitBtn::DpiChanged() {
    if (!m_normal.empty())
        showPictures();
}

void TBitBtn::showPictures() {
    HBITMAP enabledPicture = win32::loadPicture(m_normal, Dpi());
    HBITMAP disabledPicture = win32::loadPicture(m_disabled, Dpi());
    if (enabledPicture == nullptr) {
        if (disabledPicture != nullptr)
            ::DeleteObject(disabledPicture);
        return;
    }
    BITMAP size{};
    ::GetObjectA(enabledPicture, sizeof size, &size);
    HIMAGELIST pictures =
        ::ImageList_Create(size.bmWidth, size.bmHeight, ILC_COLOR24 | ILC_MASK, 6, 0);
    // One picture per state of the button: normal, hot, pressed, disabled, defaulted,
    // stylus-hot.
    for (int state = 0; state < 6; ++state) {
        HBITMAP picture =
            state == 3 && disabledPicture != nullptr ? disabledPicture : enabledPicture;
        ::ImageList_AddMasked(pictures, picture, kTransparent);
    }
    ::DeleteObject(enabledPicture);
    if (disabledPicture != nullptr)
        ::DeleteObject(disabledPicture);
    BUTTON_IMAGELIST list{};
    list.himl = pictures;
    const int margin = Scale(2);
    list.margin = {margin, 0, margin, 0};
    list.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    ::SendMessageA(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
    if (m_pictures != nullptr)
        ::ImageList_Destroy(m_pictures);
    m_pictures = pictures;
}

void TBitBtn::Command(unsigned code) {
    if (code == BN_CLICKED)
        Clicked();
}

void TBitBtn::CloseForm() {
    ::SendMessageA(::GetAncestor(Handle(), GA_ROOT), WM_CLOSE, 0, 0);
}

} // namespace zvu::vcl
