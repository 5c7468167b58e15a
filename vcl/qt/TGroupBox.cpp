#include "TGroupBox.h"

#include "qt_control.h"
#include "text_codec.h"

namespace zvu::vcl {

TGroupBox::TGroupBox(QWidget* AParent) : QGroupBox(AParent) {}

std::string TGroupBox::Name() const {
    return qt::nameOf(*this);
}

void TGroupBox::SetName(const std::string& name) {
    qt::setName(*this, name);
}

void TGroupBox::SetBounds(int left, int top, int width, int height) {
    qt::place(*this, QRect(left, top, width, height));
}

std::string TGroupBox::Caption() const {
    return platform::fromQString(title());
}

void TGroupBox::SetCaption(const std::string& caption) {
    setTitle(platform::toQString(caption));
    qt::refit(*this);
}

void TGroupBox::SetFont(const TFont& font) {
    qt::applyFont(*this, font);
    qt::refit(*this);
}

} // namespace zvu::vcl
