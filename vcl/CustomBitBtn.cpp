#include "vcl/CustomBitBtn.h"

namespace zvu::vcl {

void CustomBitBtn::SetKind(TBitBtnKind kind) {
    m_kind = kind;
    if (kind == TBitBtnKind::bkClose) {
        SetCaption("&Close");
        ShowCloseGlyph();
    }
}

void CustomBitBtn::Clicked() {
    // As in the component library, a Close button closes its form instead of calling OnClick.
    if (m_kind == TBitBtnKind::bkClose)
        CloseForm();
    else if (const TNotifyEvent handler = OnClick)
        handler(m_sender);
}

} // namespace zvu::vcl
