#pragma once

#include "TObject.h"
#include "vcl/ComponentState.h"
#include "vcl/ControlState.h"

namespace zvu::vcl {

// The parent of controls (a form or a group box).
class TWinControl : public TObject {
protected:
    TWinControl() = default;
};

// A control of the contract: a window with a name, a place and a font. The hooks are the
// backend's.
class ContractControl : public TWinControl, public ComponentState, public ControlState {
protected:
    void ApplyBounds() override;
    void ApplyFont() override;
};

} // namespace zvu::vcl
