/*
 * Declares a captioned control that, being a TWinControl, can serve as another control's parent.
 */
#pragma once

#include "TWinControl.h"
#include "vcl/CaptionState.h"

namespace zvu::vcl {

class TGroupBox : public ContractControl, public CaptionState {
public:
    explicit TGroupBox(TWinControl* AParent);

protected:
    void ApplyCaption() override;
};

} // namespace zvu::vcl
