/*
 * Declares a memo that overrides adding a line and clearing, with a separate hook each for
 * read-only state, border, colour and cap.
 */
#pragma once

#include "TWinControl.h"
#include "vcl/CustomMemo.h"

#include <string>

namespace zvu::vcl {

class TMemo : public ContractControl, public CustomMemo {
public:
    explicit TMemo(TWinControl* AParent);

    void AddLine(const std::string& text) override;
    void Clear() override;

protected:
    void ApplyReadOnly() override;
    void ApplyBorderStyle() override;
    void ApplyColor() override;
    void ApplyCap() override;
};

} // namespace zvu::vcl
