#pragma once

#include "TObject.h"
#include "vcl/ComponentState.h"

namespace zvu::vcl {

// The base of components, visual or not: a name (the designer's) and an owner that frees it.
class TComponent : public TObject, public ComponentState {
public:
    explicit TComponent(TObject* AOwner = nullptr);
};

} // namespace zvu::vcl
