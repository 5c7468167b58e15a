#include "TLabel.h"

#include "qt_control.h"
#include "text_codec.h"

namespace zvu::vcl {

TLabel::TLabel(QWidget* AParent) : QLabel(AParent) {
    // Captions show settings values too: a path such as /k/<b>/ must show as it is, never
    // as markup.
    setTextFormat(Qt::PlainText);
}

std::string TLabel::Name() const {
    return qt::nameOf(*this);
}

void TLabel::SetName(const std::string& name) {
    qt::setName(*this, name);
}

void TLabel::SetLeft(int left) {
    move(left, y());
}

void TLabel::SetTop(int top) {
    move(x(), top);
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    fitCaption();
}

void TLabel::SetAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    fitCaption();
}

std::string TLabel::Caption() const {
    return platform::fromQString(text());
}

void TLabel::SetCaption(const std::string& caption) {
    setText(platform::toQString(caption));
    fitCaption();
}

void TLabel::SetFont(const TFont& font) {
    qt::applyFont(*this, font);
    fitCaption();
}

void TLabel::fitCaption() {
    if (m_autoSize)
        adjustSize();
}

} // namespace zvu::vcl
