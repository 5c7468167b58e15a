#pragma once

#include "CustomForm.h"
#include "TWinControl.h"

#include <initializer_list>
#include <string>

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
    void FitToText() override;

protected:
    void ApplyCaption() override;
    void ApplyFrame() override;
    void ApplySize() override;
};

} // namespace zvu::vcl
