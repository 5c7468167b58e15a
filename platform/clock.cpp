/*
 * Calendar times come from the realtime clock and tick counts from the monotonic one, which
 * setting the date does not move. UTC and local time differ only in the call that splits the
 * seconds into fields.
 */
#include "clock.h"

#include <cerrno>
#include <ctime>

namespace zvu::platform {

namespace {

// tm counts years from 1900 and months from 0.
DateTime toDateTime(const std::tm& tm, long nanoseconds) {
    return DateTime{tm.tm_year + 1900,
                    tm.tm_mon + 1,
                    tm.tm_mday,
                    tm.tm_hour,
                    tm.tm_min,
                    tm.tm_sec,
                    static_cast<int>(nanoseconds / 1000000)};
}

} // namespace

std::uint32_t SystemClock::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    // Wraps to 0 after 4294967296 ms, about 49.7 days.
    return static_cast<std::uint32_t>(ms);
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

void SystemClock::sleepMs(std::uint32_t ms) {
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects 1000000000 ns or more.
    timespec request{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    // An interrupted sleep simply returns; the caller re-reads the tick counter.
    nanosleep(&request, nullptr);
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace zvu::platform
