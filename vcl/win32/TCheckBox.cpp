/*
 * Keeps the check state in the Windows button itself, which toggles on a click; reads and writes
 * go there by message.
 */
#include "TCheckBox.h"

#include "vcl/win32/win32_control.h"

namespace zvu::vcl {

TCheckBox::TCheckBox(TWinControl* AParent) : TWinControl(AParent) {
    CreateChild("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0);
}

int TCheckBox::NeededWidth() const {
    const std::string caption = WindowBytes();
    if (caption.empty())
        return 0;
    // Only the 19 for box and gap is scaled; the text width is in pixels already.
    return TextWidth(caption) + Scale(13 + 6);
}

bool TCheckBox::Checked() const {
    return ::SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
    ::SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace zvu::vcl
