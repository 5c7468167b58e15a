#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace zvu::vcl {

// Work kept for a later moment, done in the order it came. Work that a step adds waits for
// the next run.
class DeferredWork {
public:
    void Add(std::function<void()> work) { m_work.push_back(std::move(work)); }

    void Run() {
        std::vector<std::function<void()>> work;
        work.swap(m_work);
        for (const std::function<void()>& step : work)
            step();
    }

private:
    std::vector<std::function<void()>> m_work;
};

} // namespace zvu::vcl
