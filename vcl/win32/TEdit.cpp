#include "TEdit.h"

#include "vcl/win32/win32_control.h"

namespace zvu::vcl {

TEdit::TEdit(TWinControl* AParent) : TWinControl(AParent) {
    CreateChild("EDIT", ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE);
}

std::string TEdit::Text() const {
    std::string current = WindowBytes();
    return current == m_shown ? SetFrom() : current;
}

void TEdit::ApplyText() {
    // WM_SETTEXT puts the caret before the first character: a value loaded while the edit
    // has the focus with all selected stays selected, so typing still replaces it.
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    const bool wholeSelected = ::GetFocus() == Handle() && start == 0 && end > 0 &&
                               end == static_cast<DWORD>(::GetWindowTextLengthW(Handle()));
    SetWindowBytes(SetFrom());
    m_shown = WindowBytes();
    if (wholeSelected)
        ::SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

void TEdit::SetFocus() {
    TWinControl::SetFocus();
    ::SendMessageA(Handle(), EM_SETSEL, 0, -1);
}

} // namespace zvu::vcl
