#pragma once

#include "ComponentState.h"
#include "CustomTimer.h"
#include "TObject.h"

namespace zvu::vcl {

class TTimer : public TObject, public ComponentState, public CustomTimer {
public:
    explicit TTimer(TObject* AOwner = nullptr);

protected:
    void Restart() override;
};

} // namespace zvu::vcl
