#pragma once

#include <chrono>
#include <thread>

namespace zvu::test {

// Polls the condition until it holds; false once the bound has passed without it. Header
// only, so the Linux and the Windows test support share it.
template <class Condition>
bool waitUntil(Condition&& condition, std::chrono::milliseconds bound,
               std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
}

} // namespace zvu::test
