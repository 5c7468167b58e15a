#pragma once

#include <cstdint>
#include <functional>

namespace zvu::platform {

struct DateTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Time as the programs see it: the wrapping millisecond tick counter, the UTC and local
// calendar time, and a way to let time pass. Tests substitute a virtual clock.
class Clock {
public:
    // Told how much real time it may spend; handles what it can and returns.
    using Idle = std::function<void(std::int64_t budgetNs)>;

    virtual ~Clock() = default;

    // Milliseconds since some fixed start, modulo 2^32.
    virtual std::uint32_t tickCount() = 0;
    // The same time line as the tick counter in nanoseconds, without wrapping: a deadline
    // taken from it lies on the counter too.
    virtual std::int64_t nanoseconds() = 0;
    virtual DateTime utcNow() = 0;
    virtual DateTime localNow() = 0;
    // Lets time pass until nanoseconds() reaches deadlineNs, never returning before. While
    // more than idleMarginNs remains, idle is given the time up to that margin (idle may be
    // empty); the last stretch is a precise sleep, so what idle does costs no accuracy.
    virtual void sleepUntil(std::int64_t deadlineNs, std::int64_t idleMarginNs,
                            const Idle& idle) = 0;
    // Blocks the calling thread for about ms milliseconds without touching the event loop.
    // May return early (signals); callers re-check tickCount().
    virtual void sleepMs(std::uint32_t ms) = 0;
};

class SystemClock final : public Clock {
public:
    std::uint32_t tickCount() override;
    std::int64_t nanoseconds() override;
    DateTime utcNow() override;
    DateTime localNow() override;
    void sleepUntil(std::int64_t deadlineNs, std::int64_t idleMarginNs, const Idle& idle) override;
    void sleepMs(std::uint32_t ms) override;
};

// The process's real clock.
Clock& systemClock();

} // namespace zvu::platform
