#pragma once

#include "TWinControl.h"
#include "vcl/CustomCheckBox.h"

namespace zvu::vcl {

// The check box of CustomCheckBox on a BS_AUTOCHECKBOX button. Without a font of its own it
// takes its parent's.
class TCheckBox : public TWinControl, public CustomCheckBox {
public:
    explicit TCheckBox(TWinControl* AParent);

    bool Checked() const override;
    void SetChecked(bool checked) override;

protected:
    void ApplyCaption() override { SetWindowBytes(Caption()); }
    // The box, the space after it and the caption.
    int NeededWidth() const override;
};

} // namespace zvu::vcl
