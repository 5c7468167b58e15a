#include "PassEvents.h"

#include <algorithm>
#include <utility>

namespace zvu::vcl {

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

} // namespace zvu::vcl
