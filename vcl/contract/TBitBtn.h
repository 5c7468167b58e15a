#pragma once

#include "CustomBitBtn.h"
#include "TWinControl.h"

#include <string>

namespace zvu::vcl {

class TBitBtn : public ContractControl, public CustomBitBtn {
public:
    explicit TBitBtn(TWinControl* AParent);

    void SetGlyph(const std::string& normal, const std::string& disabled) override;

protected:
    void ApplyCaption() override;
    void ShowCloseGlyph() override;
    void CloseForm() override;
};

} // namespace zvu::vcl
