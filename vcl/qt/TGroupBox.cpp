#include "TGroupBox.h"

#include "text_codec.h"

namespace zvu::vcl {

TGroupBox::TGroupBox(TWinControl* AParent) : Control(AParent) {}

void TGroupBox::ApplyCaption() {
    setTitle(platform::toQString(Caption()));
    qt::refit(*this);
}

} // namespace zvu::vcl
