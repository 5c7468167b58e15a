#include "TTimer.h"

namespace zvu::vcl {

TTimer::TTimer(TObject* AOwner) : QTimer(AOwner) {
    setTimerType(Qt::PreciseTimer);
    setInterval(1000);
    connect(this, &QTimer::timeout, this, [this] {
        if (OnTimer)
            OnTimer(this);
    });
    update();
}

std::string TTimer::Name() const {
    return objectName().toStdString();
}

void TTimer::SetName(const std::string& name) {
    setObjectName(QString::fromStdString(name));
}

void TTimer::SetEnabled(bool enabled) {
    // Enabling a running timer keeps its count; disabling always stops it.
    if (enabled && m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval())
        return;
    stop();
    setInterval(milliseconds);
    update();
}

void TTimer::update() {
    // A QTimer with interval 0 fires at every turn of the loop; here 0 means no timer runs.
    if (m_enabled && interval() > 0)
        start();
    else
        stop();
}

} // namespace zvu::vcl
