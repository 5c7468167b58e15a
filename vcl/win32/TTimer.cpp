#include "TTimer.h"

#include "application.h"
#include "win32_control.h"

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

TTimer::TTimer(TObject* AOwner) : TComponent(AOwner) {
    win32::TimerWindow::registerClass();
    m_window = ::CreateWindowExA(0, kTimerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 win32::instance(), nullptr);
    ::SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    update();
}

TTimer::~TTimer() {
    if (m_window != nullptr) {
        ::KillTimer(m_window, kTimerId);
        ::DestroyWindow(m_window);
    }
}

void TTimer::SetEnabled(bool enabled) {
    // Enabling a running timer keeps its count; disabling always stops it.
    if (enabled && m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    update();
}

void TTimer::update() {
    if (m_window == nullptr)
        return;
    ::KillTimer(m_window, kTimerId);
    if (!m_enabled || m_interval <= 0) {
        m_period.reset();
        return;
    }
    if (!m_period)
        m_period = std::make_unique<win32::FineTimerPeriod>();
    m_dueNs = win32::nowNs() + std::int64_t{m_interval} * kNsPerMs;
    armFor(std::int64_t{m_interval} * kNsPerMs);
}

void TTimer::armFor(std::int64_t ns) {
    // Rounded up: the system's timer may still come a little early, which expired() catches.
    const auto ms = static_cast<UINT>((ns + kNsPerMs - 1) / kNsPerMs);
    ::SetTimer(m_window, kTimerId, ms > 0 ? ms : 1, nullptr);
}

void TTimer::expired() {
    if (!m_enabled || m_interval <= 0)
        return;
    const std::int64_t now = win32::nowNs();
    if (now < m_dueNs) {
        armFor(m_dueNs - now);
        return;
    }
    // The next time counts from this one, unless the handler made us miss it.
    const std::int64_t interval = std::int64_t{m_interval} * kNsPerMs;
    m_dueNs += interval;
    if (m_dueNs <= now)
        m_dueNs = now + interval;
    armFor(m_dueNs - now);
    // Last, on a copy: the handler may stop, change or free this timer.
    if (const TNotifyEvent handler = OnTimer)
        platform::runGuarded([this, &handler] { handler(this); });
}

} // namespace zvu::vcl
