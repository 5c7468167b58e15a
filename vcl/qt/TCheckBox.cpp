#include "TCheckBox.h"

#include "text_codec.h"

namespace zvu::vcl {

TCheckBox::TCheckBox(TWinControl* AParent) : Control(AParent) {}

void TCheckBox::ApplyCaption() {
    setText(platform::toQString(Caption()));
    qt::refit(*this);
}

} // namespace zvu::vcl
