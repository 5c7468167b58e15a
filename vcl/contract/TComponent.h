#pragma once

#include "TObject.h"
#include "vcl/ComponentState.h"

namespace zvu::vcl {

// The base of non-visual components: its owner frees it.
class TComponent : public TObject, public ComponentState {
public:
    explicit TComponent(TObject* AOwner = nullptr);
};

} // namespace zvu::vcl
