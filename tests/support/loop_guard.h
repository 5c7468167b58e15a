#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

namespace zvu::test {

// Ends a message loop that should have ended by itself, once a bound has passed; fired()
// then says that the loop ran on.
class LoopGuard {
public:
    explicit LoopGuard(int boundMs = 5000) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_fired = true;
            QCoreApplication::exit(-1);
        });
        m_timer.start(boundMs);
    }
    LoopGuard(const LoopGuard&) = delete;
    LoopGuard& operator=(const LoopGuard&) = delete;

    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

} // namespace zvu::test
