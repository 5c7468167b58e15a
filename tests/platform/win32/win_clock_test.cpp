// Covers: platform/win32/clock.cpp
// The system clock on Win32: a sleep is never shorter than asked, measured on the
// performance counter, which the tick counter counts too, so a pause looping on it ends by it.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace zvu::platform {
namespace {

double nowMs() {
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Several times each: a sleep timed by the 16 ms tick is early only now and then.
TEST(WinClock, SleepIsNeverEarlyAndNotMuchLate) {
    for (const std::uint32_t ms : {0u, 1u, 3u, 17u, 33u, 250u}) {
        for (int round = 0; round < (ms < 100 ? 5 : 1); ++round) {
            SCOPED_TRACE(ms);
            const double start = nowMs();
            systemClock().sleepMs(ms);
            const double slept = nowMs() - start;
            EXPECT_GE(slept, ms);
            EXPECT_LT(slept, ms + 25.0);
        }
    }
}

TEST(WinClock, SleepUntilIdlesThenReachesTheDeadlineNeverEarly) {
    Clock& clock = systemClock();
    const std::int64_t marginNs = 2'000'000;
    int idleTurns = 0;
    std::int64_t budgetSeen = 0;
    const std::int64_t deadline = clock.nanoseconds() + 100'000'000;
    clock.sleepUntil(deadline, marginNs, [&](std::int64_t budgetNs) {
        ++idleTurns;
        budgetSeen = budgetNs;
        EXPECT_GT(budgetNs, 0);
        ::Sleep(static_cast<DWORD>(budgetNs / 1'000'000 / 2));
    });
    const std::int64_t late = clock.nanoseconds() - deadline;
    EXPECT_GE(late, 0);
    EXPECT_LT(late, 5'000'000);
    EXPECT_GT(idleTurns, 0);
    // The last stretch belongs to the precise sleep, not to the idle handler.
    EXPECT_LE(budgetSeen, 100'000'000 - marginNs);
}

TEST(WinClock, PauseOnTheTickCounterEndsByItAndNeverEarly) {
    Clock& clock = systemClock();
    const std::uint32_t length = 250;
    const double start = nowMs();
    const std::uint32_t startTick = clock.tickCount();
    for (std::uint32_t elapsed = 0; elapsed < length; elapsed = clock.tickCount() - startTick)
        clock.sleepMs(length - elapsed);
    const double took = nowMs() - start;
    EXPECT_GE(clock.tickCount() - startTick, length);
    // The counter is the performance counter's milliseconds: the pause ends by it, never
    // early, and not a 16 ms step of GetTickCount late.
    EXPECT_GE(took, length - 1.0);
    EXPECT_LT(took, length + 40.0);
}

TEST(WinClock, TickCounterStepsByTheMillisecond) {
    Clock& clock = systemClock();
    std::uint32_t widest = 0;
    std::uint32_t last = clock.tickCount();
    for (const double end = nowMs() + 60.0; nowMs() < end;) {
        const std::uint32_t tick = clock.tickCount();
        widest = std::max(widest, tick - last);
        last = tick;
    }
    EXPECT_GE(widest, 1u) << "it moves";
    // A reading may miss a millisecond when the thread is held up, never the 15.6 ms of the
    // system tick.
    EXPECT_LT(widest, 8u);
}

TEST(WinClock, CalendarTimesAreTheSystems) {
    SYSTEMTIME before{};
    ::GetSystemTime(&before);
    const DateTime utc = systemClock().utcNow();
    const DateTime local = systemClock().localNow();
    EXPECT_EQ(utc.year, before.wYear);
    EXPECT_GE(utc.month, 1);
    EXPECT_LE(utc.month, 12);
    EXPECT_LT(utc.millisecond, 1000);
    SYSTEMTIME localNow{};
    ::GetLocalTime(&localNow);
    EXPECT_EQ(local.hour, localNow.wHour);
}

} // namespace
} // namespace zvu::platform
