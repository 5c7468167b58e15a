/*
 * Declares the button that joins the common control base to CustomBitBtn, with overrides for its
 * glyphs, its caption and closing its form.
 */
#pragma once

#include "TWinControl.h"
#include "vcl/CustomBitBtn.h"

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
