#pragma once

#include <array>
#include <atomic>

namespace zvu::platform {

// The descriptors (on Windows, handles as numbers) of the serial devices open now, for a stop
// handler that must release them: plain atomics, which a signal handler or the console's
// handler thread may read and take. A slot holds descriptor + 1, 0 when free.
class OpenDevices {
public:
    void note(int descriptor) {
        for (std::atomic<int>& slot : m_slots) {
            int free = 0;
            if (slot.compare_exchange_strong(free, descriptor + 1))
                return;
        }
    }

    void forget(int descriptor) {
        for (std::atomic<int>& slot : m_slots) {
            int held = descriptor + 1;
            if (slot.compare_exchange_strong(held, 0))
                return;
        }
    }

    // Takes every descriptor still noted and hands it to release, once.
    template <class Release> void releaseAll(Release release) {
        for (std::atomic<int>& slot : m_slots)
            if (const int held = slot.exchange(0); held > 0)
                release(held - 1);
    }

private:
    std::array<std::atomic<int>, 8> m_slots{};
};

} // namespace zvu::platform
