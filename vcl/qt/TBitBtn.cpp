#include "TBitBtn.h"

#include "vcl/qt/text_codec.h"

#include <QIcon>
#include <QKeyEvent>

namespace zvu::vcl {

TBitBtn::TBitBtn(TWinControl* AParent) : Control(AParent), CustomBitBtn(this) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Clicked(); });
}

// Outside a dialog Qt lets only an auto-default button take Enter, and an auto-default one
// would also grow by the default frame; a focused button is the active one, so Enter (the
// main or the keypad key) presses it here, once per press.
void TBitBtn::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!enter || modifiers != Qt::NoModifier) {
        Control::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat())
        click();
    event->accept();
}

void TBitBtn::ApplyCaption() {
    setText(vcl::toQString(Caption()));
}

void TBitBtn::ShowCloseGlyph() {
    setIcon(QIcon(qt::picture("close")));
}

void TBitBtn::SetGlyph(const std::string& normal, const std::string& disabled) {
    QIcon icon;
    icon.addPixmap(qt::picture(normal), QIcon::Normal);
    icon.addPixmap(qt::picture(disabled), QIcon::Disabled);
    setIcon(icon);
}

void TBitBtn::CloseForm() {
    window()->close();
}

} // namespace zvu::vcl
