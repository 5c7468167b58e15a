#include "TCheckBox.h"

#include "win32_control.h"

namespace zvu::vcl {

TCheckBox::TCheckBox(TWinControl* AParent) : TWinControl(AParent) {
    CreateChild("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0);
}

bool TCheckBox::Checked() const {
    return ::SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
    ::SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace zvu::vcl
