#include "TLabel.h"

#include "vcl/qt/sight.h"
#include "vcl/qt/text_codec.h"

namespace zvu::vcl {

TLabel::TLabel(TWinControl* AParent) : Control(AParent) {
    // Captions show settings values too: a path such as /k/<b>/ must show as it is, never
    // as markup.
    setTextFormat(Qt::PlainText);
}

void TLabel::ApplyBounds() {
    FitCaption();
}

void TLabel::ApplyFont() {
    qt::applyFont(*this, *OwnFont());
    FitCaption();
}

void TLabel::ApplyCaption() {
    setText(vcl::toQString(Caption()));
    FitCaption();
}

void TLabel::FitCaption() {
    // Never narrower than its caption: the form makes room for it where the designed width
    // is too small for the font in use.
    const QRect designed = DesignedRect();
    if (AutoSize() && qt::windowsReachAScreen()) {
        adjustSize();
        qt::place(*this, QRect(designed.x(), designed.y(), 0, height()));
    } else {
        qt::place(*this, designed);
    }
}

} // namespace zvu::vcl
