#include "TEdit.h"

#include "qt_control.h"
#include "text_codec.h"

namespace zvu::vcl {

TEdit::TEdit(QWidget* AParent) : QLineEdit(AParent) {}

std::string TEdit::Name() const {
    return qt::nameOf(*this);
}

void TEdit::SetName(const std::string& name) {
    qt::setName(*this, name);
}

void TEdit::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

std::string TEdit::Text() const {
    return platform::fromQString(text(), m_setFrom);
}

void TEdit::SetText(const std::string& text) {
    m_setFrom = text;
    setText(platform::toQString(text));
}

void TEdit::SetFont(const TFont& font) {
    qt::applyFont(*this, font);
}

void TEdit::SetFocus() {
    setFocus();
}

} // namespace zvu::vcl
