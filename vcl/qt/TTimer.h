#pragma once

#include "TObject.h"
#include "vcl/ComponentState.h"
#include "vcl/CustomTimer.h"

#include <QTimer>

namespace zvu::vcl {

// The timer of CustomTimer on a QTimer with Qt::PreciseTimer: to the millisecond (a coarse
// timer may be 5 % off).
class TTimer : public QTimer, public ComponentState, public CustomTimer {
public:
    explicit TTimer(TObject* AOwner = nullptr);

protected:
    void ApplyName() override;
    void Restart() override;
};

} // namespace zvu::vcl
