#pragma once

#include "vcl/CaptionState.h"

namespace zvu::vcl {

// A check box that toggles on a click or the space bar; the toolkit keeps its state.
class CustomCheckBox : public CaptionState {
public:
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
};

} // namespace zvu::vcl
