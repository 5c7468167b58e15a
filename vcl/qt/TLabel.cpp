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
    m_designed.moveLeft(left);
    fitCaption();
}

void TLabel::SetTop(int top) {
    m_designed.moveTop(top);
    fitCaption();
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    m_designed = QRect(left, top, width, height);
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
    // Never narrower than its caption: the form makes room for it where the designed width
    // is too small for the font in use.
    if (m_autoSize) {
        adjustSize();
        qt::place(*this, QRect(m_designed.x(), m_designed.y(), 0, height()));
    } else {
        qt::place(*this, m_designed);
    }
}

} // namespace zvu::vcl
