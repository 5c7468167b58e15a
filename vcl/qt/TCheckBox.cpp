/*
 * Puts the caption on the Qt check box, text first, then refit.
 */
#include "TCheckBox.h"

#include "vcl/qt/text_codec.h"

namespace zvu::vcl {

TCheckBox::TCheckBox(TWinControl* AParent) : Control(AParent) {}

void TCheckBox::ApplyCaption() {
    setText(vcl::toQString(Caption()));
    qt::refit(*this);
}

} // namespace zvu::vcl
