#include "TEdit.h"

#include "win32_control.h"

namespace zvu::vcl {

TEdit::TEdit(TWinControl* AParent) : TWinControl(AParent) {
    CreateChild("EDIT", ES_AUTOHSCROLL | ES_LEFT | WS_TABSTOP, WS_EX_CLIENTEDGE);
}

std::string TEdit::Text() const {
    std::string current = WindowBytes();
    return current == m_shown ? m_setFrom : current;
}

void TEdit::SetText(const std::string& text) {
    m_setFrom = text;
    SetWindowBytes(text);
    m_shown = WindowBytes();
}

} // namespace zvu::vcl
