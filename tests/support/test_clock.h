#pragma once

#include "clock.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zvu::test {

// Virtual time: a sleep advances the tick counter at once by the time asked for, after
// calling onSleep (so a test can look at the line or let the box answer "during" it).
class TestClock final : public platform::Clock {
public:
    explicit TestClock(std::uint32_t startTick = 1000) : m_tick(startTick) {}

    std::uint32_t tickCount() override { return m_tick; }
    platform::DateTime utcNow() override { return utc; }
    platform::DateTime localNow() override { return local; }
    void sleepMs(std::uint32_t ms) override {
        if (onSleep)
            onSleep(ms);
        sleeps.push_back(ms);
        m_tick += ms;
    }

    platform::DateTime utc{2000, 1, 1, 0, 0, 0, 0};
    platform::DateTime local{2000, 1, 1, 0, 0, 0, 0};
    std::function<void(std::uint32_t ms)> onSleep;
    std::vector<std::uint32_t> sleeps; // every sleep asked for, in order

private:
    std::uint32_t m_tick;
};

} // namespace zvu::test
