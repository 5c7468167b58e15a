#pragma once

#include "platform/clock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace zvu::test {

// Virtual time: a sleep advances the tick counter at once by the time asked for, after
// calling onSleep (so a test can look at the line or let the box answer "during" it). A
// sleep to a deadline first gives its idle work one turn with no real time to spend, so
// whatever is pending (painting) is done during the pause.
class TestClock final : public platform::Clock {
public:
    explicit TestClock(std::uint32_t startTick = 1000)
        : m_ns(static_cast<std::int64_t>(startTick) * kNsPerMs) {}

    std::uint32_t tickCount() override { return static_cast<std::uint32_t>(m_ns / kNsPerMs); }
    std::int64_t nanoseconds() override { return m_ns; }
    platform::DateTime utcNow() override { return utc; }
    platform::DateTime localNow() override { return local; }
    void sleepUntil(std::int64_t deadlineNs, std::int64_t /*idleMarginNs*/,
                    const Idle& idle) override {
        if (idle) {
            ++idleTurns;
            idle(0);
        }
        const std::int64_t left = std::max<std::int64_t>(deadlineNs - m_ns, 0);
        pass(static_cast<std::uint32_t>((left + kNsPerMs - 1) / kNsPerMs));
        m_ns = std::max(m_ns, deadlineNs);
    }
    void sleepMs(std::uint32_t ms) override {
        pass(ms);
        m_ns += static_cast<std::int64_t>(ms) * kNsPerMs;
    }

    platform::DateTime utc{2000, 1, 1, 0, 0, 0, 0};
    platform::DateTime local{2000, 1, 1, 0, 0, 0, 0};
    std::function<void(std::uint32_t ms)> onSleep;
    std::vector<std::uint32_t> sleeps; // every sleep asked for, in order
    int idleTurns = 0;                 // turns given to the idle work of sleeps to a deadline

private:
    static constexpr std::int64_t kNsPerMs = 1000000;

    void pass(std::uint32_t ms) {
        if (onSleep)
            onSleep(ms);
        sleeps.push_back(ms);
    }

    std::int64_t m_ns;
};

} // namespace zvu::test
