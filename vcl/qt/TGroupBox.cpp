#include "TGroupBox.h"

#include "vcl/qt/sight.h"
#include "vcl/qt/text_codec.h"

namespace zvu::vcl {

TGroupBox::TGroupBox(TWinControl* AParent) : Control(AParent) {}

void TGroupBox::ApplyCaption() {
    // The box measures its title as it takes it, which loads the fonts: without a screen
    // nobody reads it.
    if (!qt::windowsReachAScreen())
        return;
    setTitle(vcl::toQString(Caption()));
    qt::refit(*this);
}

} // namespace zvu::vcl
