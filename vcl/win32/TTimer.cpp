/*
 * Runs a periodic timer on the WM_TIMER messages of a message-only window, one window for each
 * timer object. Restart sets the due time and arms the system timer; each message goes through the
 * window procedure to expired(), which either waits out the remainder or sets the next due time
 * and fires. Due times are kept in nanoseconds, so the rounding to SetTimer's milliseconds does
 * not add up from tick to tick.
 */
#include "TTimer.h"

#include "vcl/win32/win32_control.h"

namespace zvu::vcl {

namespace {

constexpr const char* kTimerClass = "zvu.Timer";
constexpr UINT_PTR kTimerId = 1;
constexpr std::int64_t kNsPerMs = 1'000'000;

} // namespace

namespace win32 {

struct TimerWindow {
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER && wParam == kTimerId) {
            if (auto* timer = reinterpret_cast<TTimer*>(::GetWindowLongPtrA(window, GWLP_USERDATA)))
                timer->expired();
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }

    static void registerClass() {
        static const bool registered = [] {
            WNDCLASSEXA timerClass{};
            timerClass.cbSize = sizeof timerClass;
            timerClass.lpfnWndProc = procedure;
            timerClass.hInstance = instance();
            timerClass.lpszClassName = kTimerClass;
            return ::RegisterClassExA(&timerClass) != 0;
        }();
        (void)registered;
    }
};

} // namespace win32

TTimer::TTimer(TObject* AOwner) : TComponent(AOwner), CustomTimer(this) {
    win32::TimerWindow::registerClass();
    m_window = ::CreateWindowExA(0, kTimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 win32::instance(), nullptr);
    ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Restart();
}

TTimer::~TTimer() {
    if (m_window != nullptr) {
        ::KillTimer(m_window, kTimerId);
        ::DestroyWindow(m_window);
    }
}

void TTimer::Restart() {
    if (m_window == nullptr)
        return;
    ::KillTimer(m_window, kTimerId);
    if (!Running()) {
        m_period.reset();
        return;
    }
    if (!m_period)
        m_period = std::make_unique<win32::FineTimerPeriod>();
    m_dueNs = win32::nowNs() + std::int64_t{Interval()} * kNsPerMs;
    armFor(std::int64_t{Interval()} * kNsPerMs);
}

// With 1.2 ms left it asks for 2 ms; reusing the id replaces the earlier setting.
void TTimer::armFor(std::int64_t ns) {
    // Rounded up: the system's timer may still come a little early, which expired() catches.
    const auto ms = static_cast<UINT>((ns + kNsPerMs - 1) / kNsPerMs);
    ::SetTimer(m_window, kTimerId, ms > 0 ? ms : 1, nullptr);
}

void TTimer::expired() {
    // KillTimer does not remove a WM_TIMER already queued, so one can still arrive after a stop.
    if (!Running())
        return;
    const std::int64_t now = win32::nowNs();
    if (now < m_dueNs) {
        armFor(m_dueNs - now);
        return;
    }
    // The next time counts from this one, unless the handler made us miss it.
    const std::int64_t interval = std::int64_t{Interval()} * kNsPerMs;
    // At a 100 ms interval, a tick due at 1000 and handled at 1003 makes the next due at 1100;
    // handled at 1250, it becomes 1350.
    m_dueNs += interval;
    if (m_dueNs <= now)
        m_dueNs = now + interval;
    armFor(m_dueNs - now);
    // Last: the handler may stop, change or free this timer.
    Fire();
}

} // namespace zvu::vcl
