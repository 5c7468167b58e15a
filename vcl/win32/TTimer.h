#pragma once

#include "TComponent.h"

#include <cstdint>
#include <memory>

struct HWND__;

namespace zvu::vcl {

namespace win32 {
class FineTimerPeriod;
struct TimerWindow;
} // namespace win32

// The window-message timer: while Enabled and with an Interval above 0 it calls OnTimer
// every Interval milliseconds. A new timer is enabled with an interval of 1000 ms. Setting
// Interval on a running timer starts its count again; setting Enabled or Interval to the
// value it has changes nothing. It never fires early, measured on the performance counter,
// and within about a millisecond of its time while the message loop is free.
class TTimer : public TComponent {
public:
    explicit TTimer(TObject* AOwner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);

    TNotifyEvent OnTimer;

private:
    friend struct win32::TimerWindow;

    void update();
    void armFor(std::int64_t ns);
    void expired();

    // A hidden message-only window that receives the WM_TIMER messages.
    HWND__* m_window = nullptr;
    bool m_enabled = true;
    int m_interval = 1000;
    std::int64_t m_dueNs = 0;
    std::unique_ptr<win32::FineTimerPeriod> m_period; // while running
};

} // namespace zvu::vcl
