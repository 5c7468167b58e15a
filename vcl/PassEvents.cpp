#include "PassEvents.h"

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
    runDeferred();
    m_native->handleFor(budgetNs);
}

} // namespace zvu::vcl
