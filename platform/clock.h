#pragma once

#include <cstdint>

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
    virtual ~Clock() = default;

    // Milliseconds since some fixed start, modulo 2^32.
    virtual std::uint32_t tickCount() = 0;
    virtual DateTime utcNow() = 0;
    virtual DateTime localNow() = 0;
    // Blocks the calling thread for about ms milliseconds without touching the event loop.
    // May return early (signals); callers re-check tickCount().
    virtual void sleepMs(std::uint32_t ms) = 0;
};

class SystemClock final : public Clock {
public:
    std::uint32_t tickCount() override;
    DateTime utcNow() override;
    DateTime localNow() override;
    void sleepMs(std::uint32_t ms) override;
};

// The process's real clock.
Clock& systemClock();

} // namespace zvu::platform
