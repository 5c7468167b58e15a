/*
 * Declares a label with separate hooks for applying its caption and for fitting it.
 */
#pragma once

#include "TWinControl.h"
#include "vcl/CustomLabel.h"

namespace zvu::vcl {

class TLabel : public ContractControl, public CustomLabel {
public:
    explicit TLabel(TWinControl* AParent);

protected:
    void ApplyCaption() override;
    void FitCaption() override;
};

} // namespace zvu::vcl
