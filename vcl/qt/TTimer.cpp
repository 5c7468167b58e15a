#include "TTimer.h"

#include "vcl/qt/qt_control.h"

namespace zvu::vcl {

TTimer::TTimer(TObject* AOwner) : QTimer(AOwner), CustomTimer(this) {
    setTimerType(Qt::PreciseTimer);
    connect(this, &QTimer::timeout, this, [this] { Fire(); });
    Restart();
}

void TTimer::ApplyName() {
    qt::setName(*this, Name());
}

void TTimer::Restart() {
    // A QTimer with interval 0 fires at every turn of the loop; here 0 means no timer runs.
    stop();
    setInterval(Interval());
    if (Running())
        start();
}

} // namespace zvu::vcl
