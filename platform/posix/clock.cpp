#include "platform/clock.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace zvu::platform {

namespace {

DateTime toDateTime(const std::tm& tm, long nanoseconds) {
    return DateTime{tm.tm_year + 1900,
                    tm.tm_mon + 1,
                    tm.tm_mday,
                    tm.tm_hour,
                    tm.tm_min,
                    tm.tm_sec,
                    static_cast<int>(nanoseconds / 1000000)};
}

constexpr std::int64_t kNsPerSecond = 1000000000;

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

// The kernel may add up to the thread's timer slack (50 us by default) to a sleep, to
// group wake-ups; the pauses ask for none. Set once for the thread: its other waits are the
// event loop's, which lose nothing by ending on time, and a pause then costs no calls for it.
void askForNoTimerSlack() {
    thread_local const bool set = [] {
        if (prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0) > 1)
            prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
        return true;
    }();
    (void)set;
}

} // namespace

std::uint32_t SystemClock::tickCount() {
    return static_cast<std::uint32_t>(monotonicNs() / 1000000);
}

std::int64_t SystemClock::nanoseconds() {
    return monotonicNs();
}

DateTime SystemClock::utcNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    gmtime_r(&ts.tv_sec, &tm);
    return toDateTime(tm, ts.tv_nsec);
}

DateTime SystemClock::localNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    return toDateTime(tm, ts.tv_nsec);
}

void SystemClock::sleepUntil(std::int64_t deadlineNs, std::int64_t idleMarginNs, const Idle& idle) {
    if (idle) {
        for (std::int64_t left = deadlineNs - monotonicNs(); left > idleMarginNs;
             left = deadlineNs - monotonicNs())
            idle(left - idleMarginNs);
    }
    askForNoTimerSlack();
    const timespec deadline{static_cast<time_t>(deadlineNs / kNsPerSecond),
                            static_cast<long>(deadlineNs % kNsPerSecond)};
    // An absolute deadline: a sleep cut short by a signal simply sleeps again to it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void SystemClock::sleepMs(std::uint32_t ms) {
    timespec request{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    // An interrupted sleep simply returns; the caller re-reads the tick counter.
    nanosleep(&request, nullptr);
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace zvu::platform
