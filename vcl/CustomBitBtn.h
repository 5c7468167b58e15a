#pragma once

#include "vcl/CaptionState.h"
#include "vcl/Events.h"
#include "vcl/VclTypes.h"

#include <string>

namespace zvu::vcl {

// A push button with a picture beside its caption; an "&" in the caption marks the Alt
// shortcut. It is never the default or the cancel button: Enter presses it only while it has
// the focus (as the space bar does), and Esc presses nothing.
class CustomBitBtn : public CaptionState {
public:
    explicit CustomBitBtn(TObject* sender) : m_sender(sender) {}

    TBitBtnKind Kind() const { return m_kind; }
    // bkClose gives the caption "&Close" and the library's close picture; a click then
    // closes the form the button sits on, in place of OnClick.
    void SetKind(TBitBtnKind kind);
    // The pictures by resource name: one for the enabled and one for the disabled button.
    virtual void SetGlyph(const std::string& normal, const std::string& disabled) = 0;

    TNotifyEvent OnClick;

protected:
    // The button was pressed.
    void Clicked();
    // Shows the library's close picture.
    virtual void ShowCloseGlyph() = 0;
    // Closes the form the button sits on.
    virtual void CloseForm() = 0;

private:
    TObject* m_sender;
    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
};

} // namespace zvu::vcl
