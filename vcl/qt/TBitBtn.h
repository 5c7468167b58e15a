#pragma once

#include "TObject.h"
#include "VclTypes.h"

#include <QPushButton>
#include <string>

namespace zvu::vcl {

// A push button with a picture beside its caption; an "&" in the caption marks the Alt
// shortcut. It is never the default or the cancel button: Enter and Esc press nothing.
class TBitBtn : public QPushButton {
public:
    explicit TBitBtn(QWidget* AParent);

    std::string Name() const;
    void SetName(const std::string& name);
    void SetBounds(int left, int top, int width, int height);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetFont(const TFont& font);
    TBitBtnKind Kind() const { return m_kind; }
    // bkClose gives the caption "&Close" and the library's close picture; a click then
    // closes the form the button sits on, in place of OnClick.
    void SetKind(TBitBtnKind kind);
    // The pictures by resource name: one for the enabled and one for the disabled button.
    void SetGlyph(const std::string& normal, const std::string& disabled);

    TNotifyEvent OnClick;

private:
    void clicked();

    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
};

} // namespace zvu::vcl
