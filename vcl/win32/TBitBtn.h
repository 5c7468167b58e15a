#pragma once

#include "TWinControl.h"
#include "VclTypes.h"

#include <string>

struct _IMAGELIST;

namespace zvu::vcl {

// A push button (BS_PUSHBUTTON, never the default one) with a picture beside its caption;
// an "&" in the caption marks the Alt shortcut. Enter and Esc press nothing.
class TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TWinControl* AParent);
    ~TBitBtn() override;

    std::string Caption() const { return WindowBytes(); }
    void SetCaption(const std::string& caption) { SetWindowBytes(caption); }
    TBitBtnKind Kind() const { return m_kind; }
    // bkClose gives the caption "&Close" and the library's close picture; a click then
    // closes the form the button sits on, in place of OnClick.
    void SetKind(TBitBtnKind kind);
    // The pictures by resource name (bitmaps, magenta for transparent): one for the enabled
    // and one for the disabled button.
    void SetGlyph(const std::string& normal, const std::string& disabled);

    TNotifyEvent OnClick;

    void Command(unsigned code) override;

private:
    _IMAGELIST* m_pictures = nullptr;
    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
};

} // namespace zvu::vcl
