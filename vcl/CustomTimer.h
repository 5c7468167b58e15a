#pragma once

#include "vcl/Events.h"

namespace zvu::vcl {

// The window-message timer's rules: while Enabled and with an Interval above 0 it calls
// OnTimer every Interval milliseconds. A new timer is enabled with an interval of 1000 ms.
// Setting Interval on a running timer starts its count again; enabling a running timer keeps
// its count; setting Enabled or Interval to the value it has changes nothing. The backend
// starts and stops the native timer (Restart) and calls Fire when it is due.
class CustomTimer {
public:
    explicit CustomTimer(TObject* sender) : m_sender(sender) {}
    virtual ~CustomTimer() = default;
    CustomTimer(const CustomTimer&) = delete;
    CustomTimer& operator=(const CustomTimer&) = delete;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);

    TNotifyEvent OnTimer;

protected:
    // Enabled with an Interval above 0.
    bool Running() const { return m_enabled && m_interval > 0; }
    // Starts the count afresh while Running(), stops the native timer otherwise. The
    // backend's constructor calls it once.
    virtual void Restart() = 0;
    // Calls OnTimer, guarded; the handler may stop, change or free the timer.
    void Fire();

private:
    TObject* m_sender;
    bool m_enabled = true;
    int m_interval = 1000;
};

} // namespace zvu::vcl
