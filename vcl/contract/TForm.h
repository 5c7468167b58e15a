/*
 * Declares the form, whose constructor takes no parent; being a TWinControl, it can itself be
 * passed as the parent of other controls. DesignedControls hands out FitBox values and
 * PlaceControls takes such boxes back, so both sides have to agree on what a box stands for.
 */
#pragma once

#include "TWinControl.h"
#include "vcl/CustomForm.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace zvu::vcl {

class TForm : public ContractControl, public CustomForm {
public:
    TForm();

    void SetIcon(const std::string& name) override;
    void SetTabOrder(std::initializer_list<TWinControl*> controls) override;
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void BringToFront() override;
    void Close() override;

protected:
    void ApplyCaption() override;
    void ApplyFrame() override;
    void ApplySize() override;
    bool CanFitToText() const override;
    std::vector<FitBox> DesignedControls() override;
    int DesignedClientWidth() const override;
    int DesignToPixels(int designPixels) const override;
    void PlaceControls(const std::vector<FitBox>& boxes) override;
};

} // namespace zvu::vcl
