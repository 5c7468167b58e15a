/*
 * Declares an edit field that overrides both reading its text and applying it, and can take the
 * focus.
 */
#pragma once

#include "TWinControl.h"
#include "vcl/CustomEdit.h"

#include <string>

namespace zvu::vcl {

class TEdit : public ContractControl, public CustomEdit {
public:
    explicit TEdit(TWinControl* AParent);

    std::string Text() const override;
    void SetFocus() override;

protected:
    void ApplyText() override;
};

} // namespace zvu::vcl
