#pragma once

#include "TWinControl.h"

#include <string>

namespace zvu::vcl {

// A check box (BS_AUTOCHECKBOX) that toggles on a click or the space bar. Without a font of
// its own it takes its parent's.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TWinControl* AParent);

    std::string Caption() const { return WindowBytes(); }
    void SetCaption(const std::string& caption) { SetWindowBytes(caption); }
    bool Checked() const;
    void SetChecked(bool checked);

protected:
    // The box, the space after it and the caption.
    int NeededWidth() const override;
};

} // namespace zvu::vcl
