#include "clock.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

namespace zvu::platform {

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;

DateTime toDateTime(const SYSTEMTIME& time) {
    return DateTime{time.wYear,   time.wMonth,  time.wDay,         time.wHour,
                    time.wMinute, time.wSecond, time.wMilliseconds};
}

std::int64_t performanceCount() {
    LARGE_INTEGER count{};
    ::QueryPerformanceCounter(&count);
    return count.QuadPart;
}

std::int64_t performanceFrequency() {
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? frequency.QuadPart : 1000;
}

// A finer timer period for as long as it lives, so Sleep(1) sleeps about 1 ms.
class FineTimerPeriod {
public:
    FineTimerPeriod() : m_set(::timeBeginPeriod(1) == TIMERR_NOERROR) {}
    ~FineTimerPeriod() {
        if (m_set)
            ::timeEndPeriod(1);
    }
    FineTimerPeriod(const FineTimerPeriod&) = delete;
    FineTimerPeriod& operator=(const FineTimerPeriod&) = delete;

private:
    bool m_set;
};

} // namespace

std::uint32_t SystemClock::tickCount() {
    return ::GetTickCount();
}

DateTime SystemClock::utcNow() {
    SYSTEMTIME time{};
    ::GetSystemTime(&time);
    return toDateTime(time);
}

DateTime SystemClock::localNow() {
    SYSTEMTIME time{};
    ::GetLocalTime(&time);
    return toDateTime(time);
}

// The performance counter in nanoseconds. The tick counter steps in about 16 ms and runs on
// a line of its own, so callers wait out the tick counter after a deadline taken from here.
std::int64_t SystemClock::nanoseconds() {
    static const std::int64_t frequency = performanceFrequency();
    const std::int64_t count = performanceCount();
    // In two parts, so a machine that has run for years does not overflow.
    return count / frequency * kNsPerSecond + count % frequency * kNsPerSecond / frequency;
}

void SystemClock::sleepUntil(std::int64_t deadlineNs, std::int64_t idleMarginNs, const Idle& idle) {
    if (idle) {
        for (std::int64_t left = deadlineNs - nanoseconds(); left > idleMarginNs;
             left = deadlineNs - nanoseconds())
            idle(left - idleMarginNs);
    }
    const FineTimerPeriod period;
    for (std::int64_t left = deadlineNs - nanoseconds(); left > 0;
         left = deadlineNs - nanoseconds()) {
        const std::int64_t leftMs = left / 1000000;
        // The last millisecond or two by yielding: a Sleep(1) may take up to two.
        ::Sleep(leftMs > 2 ? static_cast<DWORD>(leftMs - 2) : 0);
    }
}

// Sleeping by the tick counter would overshoot a pause by up to a step: the sleep is
// measured on the performance counter, never shorter than asked, and the caller's loop on
// the tick counter keeps the contract.
void SystemClock::sleepMs(std::uint32_t ms) {
    sleepUntil(nanoseconds() + static_cast<std::int64_t>(ms) * 1000000, 0, Idle());
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace zvu::platform
