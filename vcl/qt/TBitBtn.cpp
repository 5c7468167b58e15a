#include "TBitBtn.h"

#include "qt_control.h"
#include "text_codec.h"

#include <QIcon>

namespace zvu::vcl {

TBitBtn::TBitBtn(QWidget* AParent) : QPushButton(AParent) {
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, &TBitBtn::clicked);
}

std::string TBitBtn::Name() const {
    return qt::nameOf(*this);
}

void TBitBtn::SetName(const std::string& name) {
    qt::setName(*this, name);
}

void TBitBtn::SetBounds(int left, int top, int width, int height) {
    qt::place(*this, QRect(left, top, width, height));
}

std::string TBitBtn::Caption() const {
    return platform::fromQString(text());
}

void TBitBtn::SetCaption(const std::string& caption) {
    setText(platform::toQString(caption));
}

void TBitBtn::SetFont(const TFont& font) {
    qt::applyFont(*this, font);
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    m_kind = kind;
    if (kind == TBitBtnKind::bkClose) {
        SetCaption("&Close");
        setIcon(QIcon(qt::picture("close")));
    }
}

void TBitBtn::SetGlyph(const std::string& normal, const std::string& disabled) {
    QIcon icon;
    icon.addPixmap(qt::picture(normal), QIcon::Normal);
    icon.addPixmap(qt::picture(disabled), QIcon::Disabled);
    setIcon(icon);
}

void TBitBtn::clicked() {
    // As in the component library, a Close button closes its form instead of calling OnClick.
    if (m_kind == TBitBtnKind::bkClose)
        window()->close();
    else if (OnClick)
        OnClick(this);
}

} // namespace zvu::vcl
