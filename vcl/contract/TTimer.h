/*
 * Declares a timer that has an optional owner but is no control; Restart is its hook.
 */
#pragma once

#include "TObject.h"
#include "vcl/ComponentState.h"
#include "vcl/CustomTimer.h"

namespace zvu::vcl {

class TTimer : public TObject, public ComponentState, public CustomTimer {
public:
    explicit TTimer(TObject* AOwner = nullptr);

protected:
    void Restart() override;
};

} // namespace zvu::vcl
