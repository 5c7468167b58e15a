#pragma once

#include "CustomLabel.h"
#include "TWinControl.h"

namespace zvu::vcl {

class TLabel : public ContractControl, public CustomLabel {
public:
    explicit TLabel(TWinControl* AParent);

protected:
    void ApplyCaption() override;
    void FitCaption() override;
};

} // namespace zvu::vcl
