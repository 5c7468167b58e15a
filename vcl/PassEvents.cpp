#include "vcl/PassEvents.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace zvu::vcl {

namespace {

// A pause stops handling events this long before its end and sleeps the rest precisely, so
// a repaint that starts late in the pause cannot make it late.
constexpr std::int64_t kPauseIdleMarginNs = 20'000'000;

} // namespace

PassEvents::PassEvents() : m_native(makeNative()) {}

PassEvents::~PassEvents() {
    // The deferred work first, while the backend still holds what it holds.
    runDeferred();
}

void PassEvents::defer(std::function<void()> work) {
    m_deferred.Add(std::move(work));
}

void PassEvents::runDeferred() {
    m_deferred.Run();
}

bool PassEvents::servesWindows() const {
    return m_native->servesWindows();
}

void PassEvents::handleFor(std::int64_t budgetNs) {
    // The windows are served as the window system asks; what waits for the windows is done
    // at the end of the budget, or a quarter of a second into it when it is longer: away
    // from the send before it, and without a wake-up of its own for the usual pause.
    const std::int64_t first = std::min(budgetNs, kDeferredWithinNs);
    m_native->handleFor(first);
    runDeferred();
    m_native->handleFor(budgetNs - first);
}

void pausePass(platform::Clock& clock, PassEvents* pass, std::int32_t ms) {
    const std::uint32_t start = clock.tickCount();
    if (ms <= 0)
        return;
    const auto length = static_cast<std::uint32_t>(ms);
    // Taken after the first reading, so the counter too has advanced by length at the deadline.
    const std::int64_t deadline = clock.nanoseconds() + std::int64_t{ms} * 1'000'000;
    {
        std::optional<PassEvents> ownEvents;
        PassEvents& events = pass != nullptr ? *pass : ownEvents.emplace();
        if (events.servesWindows()) {
            clock.sleepUntil(deadline, kPauseIdleMarginNs,
                             [&](std::int64_t budgetNs) { events.handleFor(budgetNs); });
        } else {
            // Nothing can arrive that must be served before the pass is over: the pause keeps
            // what was read and is one sleep to its end.
            events.runDeferred();
            clock.sleepUntil(deadline, 0, {});
        }
    }
    // A counter that steps more coarsely than the deadline is waited out here. Unsigned
    // differences stay right when the counter wraps during the pause.
    for (std::uint32_t elapsed = clock.tickCount() - start; elapsed < length;
         elapsed = clock.tickCount() - start)
        clock.sleepMs(length - elapsed);
}

} // namespace zvu::vcl
