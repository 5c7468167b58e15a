#include "TBitBtn.h"

#include "text_codec.h"

#include <QIcon>

namespace zvu::vcl {

TBitBtn::TBitBtn(TWinControl* AParent) : Control(AParent), CustomBitBtn(this) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Clicked(); });
}

void TBitBtn::ApplyCaption() {
    setText(platform::toQString(Caption()));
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
