#include "TCheckBox.h"

#include "qt_control.h"
#include "text_codec.h"

namespace zvu::vcl {

TCheckBox::TCheckBox(QWidget* AParent) : QCheckBox(AParent) {}

std::string TCheckBox::Name() const {
    return qt::nameOf(*this);
}

void TCheckBox::SetName(const std::string& name) {
    qt::setName(*this, name);
}

void TCheckBox::SetBounds(int left, int top, int width, int height) {
    qt::place(*this, QRect(left, top, width, height));
}

std::string TCheckBox::Caption() const {
    return platform::fromQString(text());
}

void TCheckBox::SetCaption(const std::string& caption) {
    setText(platform::toQString(caption));
    qt::refit(*this);
}

void TCheckBox::SetFont(const TFont& font) {
    qt::applyFont(*this, font);
    qt::refit(*this);
}

} // namespace zvu::vcl
