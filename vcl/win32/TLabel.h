#pragma once

#include "TWinControl.h"
#include "vcl/CustomLabel.h"

namespace zvu::vcl {

// The label of CustomLabel on a STATIC without word wrap or "&" prefixes.
class TLabel : public TWinControl, public CustomLabel {
public:
    explicit TLabel(TWinControl* AParent);

protected:
    void ApplyBounds() override;
    void ApplyCaption() override;
    void FitCaption() override;
    void FontChanged() override;
    int NeededWidth() const override { return TextWidth(Caption()); }
    bool SizesToCaption() const override { return AutoSize(); }
};

} // namespace zvu::vcl
