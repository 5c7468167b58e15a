#include "vcl/CustomTimer.h"

#include "vcl/application.h"

namespace zvu::vcl {

void CustomTimer::SetEnabled(bool enabled) {
    // Enabling a running timer keeps its count; disabling always stops it.
    if (enabled && m_enabled)
        return;
    m_enabled = enabled;
    Restart();
}

void CustomTimer::SetInterval(int milliseconds) {
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    Restart();
}

void CustomTimer::Fire() {
    // On a copy: the handler may replace itself or free this timer.
    if (const TNotifyEvent handler = OnTimer)
        vcl::runGuarded([this, &handler] { handler(m_sender); });
}

} // namespace zvu::vcl
