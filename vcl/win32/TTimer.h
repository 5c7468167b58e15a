#pragma once

#include "TComponent.h"
#include "vcl/CustomTimer.h"

#include <cstdint>
#include <memory>

struct HWND__;

namespace zvu::vcl {

namespace win32 {
class FineTimerPeriod;
struct TimerWindow;
} // namespace win32

// The timer of CustomTimer on SetTimer: it never fires early, measured on the performance
// counter, and within about a millisecond of its time while the message loop is free.
class TTimer : public TComponent, public CustomTimer {
public:
    explicit TTimer(TObject* AOwner = nullptr);
    ~TTimer() override;

protected:
    void Restart() override;

private:
    friend struct win32::TimerWindow;

    void armFor(std::int64_t ns);
    void expired();

    // A hidden message-only window that receives the WM_TIMER messages.
    HWND__* m_window = nullptr;
    std::int64_t m_dueNs = 0;
    std::unique_ptr<win32::FineTimerPeriod> m_period; // while running
};

} // namespace zvu::vcl
