/*
 * Declares a check box that overrides both reading and setting its checked state, and the hook
 * that applies its caption.
 */
#pragma once

#include "TWinControl.h"
#include "vcl/CustomCheckBox.h"

namespace zvu::vcl {

class TCheckBox : public ContractControl, public CustomCheckBox {
public:
    explicit TCheckBox(TWinControl* AParent);

    bool Checked() const override;
    void SetChecked(bool checked) override;

protected:
    void ApplyCaption() override;
};

} // namespace zvu::vcl
