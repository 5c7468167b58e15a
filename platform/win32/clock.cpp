#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

namespace zvu::platform {

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kNsPerMs = 1000000;
// A timer that only keeps to the timer period may end a wait up to a period late: it is
// asked for this much less, and the rest is spun.
constexpr std::int64_t kCoarseTimerLeadNs = 1500000;
// Not in every SDK's headers (Windows 10 1803 and later).
constexpr DWORD kHighResolutionTimer = 0x00000002;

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

// The performance counter in nanoseconds.
std::int64_t performanceNs() {
    static const std::int64_t frequency = performanceFrequency();
    const std::int64_t count = performanceCount();
    // In two parts, so a machine that has run for years does not overflow.
    return count / frequency * kNsPerSecond + count % frequency * kNsPerSecond / frequency;
}

// A finer timer period for as long as it lives, so a timer without high resolution wakes
// within about a millisecond.
class FineTimerPeriod {
public:
    explicit FineTimerPeriod(bool wanted)
        : m_set(wanted && ::timeBeginPeriod(1) == TIMERR_NOERROR) {}
    ~FineTimerPeriod() {
        if (m_set)
            ::timeEndPeriod(1);
    }
    FineTimerPeriod(const FineTimerPeriod&) = delete;
    FineTimerPeriod& operator=(const FineTimerPeriod&) = delete;

private:
    bool m_set;
};

// Windows 11 may stop honouring a process's timer resolution while its windows are covered
// or minimised, as in a scheduled run; the pauses must keep their length all the same.
// SetProcessInformation is looked up, as older systems lack it.
void keepTimerResolution() {
    static const bool asked = [] {
        using SetInformation = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID, DWORD);
        const HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
        const auto set = kernel == nullptr
                             ? nullptr
                             : reinterpret_cast<SetInformation>(reinterpret_cast<void*>(
                                   ::GetProcAddress(kernel, "SetProcessInformation")));
        if (set == nullptr)
            return false;
        PROCESS_POWER_THROTTLING_STATE state{};
        state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
        state.ControlMask = PROCESS_POWER_THROTTLING_IGNORE_TIMER_RESOLUTION;
        state.StateMask = 0; // the process's resolution holds, whatever its windows
        return set(::GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof state) != FALSE;
    }();
    (void)asked;
}

// The waitable timer of the thread's precise waits: a high-resolution one where the system
// has them, else one that keeps to the timer period. A timer's waits end late by an amount
// of its own (under Wine about a millisecond, decided by its server): the timer learns it
// from its last waits, and is asked to end that much early.
class PreciseTimer {
public:
    PreciseTimer()
        : m_handle(
              ::CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS)),
          m_highResolution(m_handle != nullptr) {
        if (m_handle == nullptr)
            m_handle = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    ~PreciseTimer() {
        if (m_handle != nullptr)
            ::CloseHandle(m_handle);
    }
    PreciseTimer(const PreciseTimer&) = delete;
    PreciseTimer& operator=(const PreciseTimer&) = delete;

    bool highResolution() const { return m_highResolution; }

    // How much earlier than the time wanted a wait is asked to end.
    std::int64_t lead() const { return m_highResolution ? m_lead : kCoarseTimerLeadNs; }

    // Waits for about ns; false when the timer could not be used.
    bool wait(std::int64_t ns) {
        if (m_handle == nullptr)
            return false;
        LARGE_INTEGER due{};
        due.QuadPart = -std::max<std::int64_t>(ns / 100, 1); // relative, in 100 ns
        const std::int64_t start = performanceNs();
        if (::SetWaitableTimer(m_handle, &due, 0, nullptr, nullptr, FALSE) == FALSE ||
            ::WaitForSingleObject(m_handle, INFINITE) != WAIT_OBJECT_0)
            return false;
        learn(performanceNs() - start - ns);
        return true;
    }

private:
    // The lead is the median lateness of the last waits: about half of them then end a
    // little early and spin, the others a little late.
    void learn(std::int64_t lateNs) {
        m_late[m_next] = std::clamp<std::int64_t>(lateNs, 0, kMaxLeadNs);
        m_next = (m_next + 1) % kLearnt;
        m_count = std::min(m_count + 1, kLearnt);
        std::array<std::int64_t, kLearnt> sorted{};
        std::copy_n(m_late.begin(), m_count, sorted.begin());
        std::nth_element(sorted.begin(), sorted.begin() + m_count / 2, sorted.begin() + m_count);
        m_lead = sorted[m_count / 2];
    }

    static constexpr std::size_t kLearnt = 15;
    static constexpr std::int64_t kMaxLeadNs = 2000000;

    HANDLE m_handle;
    bool m_highResolution;
    std::array<std::int64_t, kLearnt> m_late{};
    std::size_t m_next = 0;
    std::size_t m_count = 0;
    std::int64_t m_lead = 0;
};

// Sleeps until the performance counter reaches deadlineNs, never returning before it: a
// timer wait, and a spin (yielding the processor) over what the timer cannot keep.
void sleepPreciselyUntil(std::int64_t deadlineNs) {
    keepTimerResolution();
    thread_local PreciseTimer timer;
    const FineTimerPeriod period(!timer.highResolution());
    for (std::int64_t left = deadlineNs - performanceNs(); left > timer.lead();
         left = deadlineNs - performanceNs()) {
        if (!timer.wait(left - timer.lead()))
            ::Sleep(
                static_cast<DWORD>(std::max<std::int64_t>((left - timer.lead()) / kNsPerMs, 1)));
    }
    while (performanceNs() < deadlineNs)
        ::SwitchToThread();
}

} // namespace

// Milliseconds of the performance counter: GetTickCount steps in about 16 ms whatever the
// timer period, so a pause ended by it would run up to a step long.
std::uint32_t SystemClock::tickCount() {
    return static_cast<std::uint32_t>(performanceNs() / kNsPerMs);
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

// The performance counter in nanoseconds, the tick counter's own time line.
std::int64_t SystemClock::nanoseconds() {
    return performanceNs();
}

void SystemClock::sleepUntil(std::int64_t deadlineNs, std::int64_t idleMarginNs, const Idle& idle) {
    if (idle) {
        for (std::int64_t left = deadlineNs - nanoseconds(); left > idleMarginNs;
             left = deadlineNs - nanoseconds())
            idle(left - idleMarginNs);
    }
    sleepPreciselyUntil(deadlineNs);
}

void SystemClock::sleepMs(std::uint32_t ms) {
    sleepPreciselyUntil(nanoseconds() + static_cast<std::int64_t>(ms) * kNsPerMs);
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace zvu::platform
