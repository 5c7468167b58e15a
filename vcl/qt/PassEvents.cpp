#include "vcl/PassEvents.h"

// The one reach across the seam: this backend runs on POSIX systems only, and its timer
// descriptor takes their EINTR rule from the system's own helpers.
#include "platform/posix/posix_io.h"
#include "vcl/qt/sight.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdint>
#include <memory>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zvu::vcl {

namespace {

// Input is taken from the window system's queue too, for the filter to hold: Qt would keep
// it there (ExcludeUserInputEvents), but on X11 with it the window manager's close request,
// which a box that ends the pass would then block, and lose.
constexpr QEventLoop::ProcessEventsFlags kPassFlags = QEventLoop::X11ExcludeTimers;

// What a pause does with an event of the user's: holds it for when the pass is over, drops
// it, or lets it through.
enum class Input { Hold, Drop, None };

Input inputKind(QEvent::Type type) {
    switch (type) {
    // Questions the key press is preceded by; answered again when it is delivered.
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    // A drag is a conversation with the other program, which cannot wait: refused.
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return Input::Drop;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return Input::Hold;
    default:
        return Input::None;
    }
}

// A window of a widget stands for its widget, which decides on its own closing.
QObject* closingObject(QObject* target) {
    if (auto* window = qobject_cast<QWindow*>(target)) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                return widget;
    }
    return target;
}

// An event that the message loop delivers once the pass is over: a close request when event
// is empty.
struct HeldEvent {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
};

void closeLater(const QPointer<QObject>& target) {
    // Queued on the application: a widget's window would hand the call on to its widget.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target] {
            if (auto* widget = qobject_cast<QWidget*>(target.data()))
                widget->close();
            else if (auto* window = qobject_cast<QWindow*>(target.data()))
                window->close();
        },
        Qt::QueuedConnection);
}

} // namespace

namespace {

// Wakes the GUI thread's event loop once a given time has passed, so a wait for events has
// a bound without a timer of the program's own: a timer descriptor that the loop watches
// beside the window system's connection. Waiting costs no other thread's wake-ups.
class Waker {
public:
    Waker() : m_timer(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
        if (!m_timer)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_timer.get(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { consume(); });
    }
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    // False when no timer descriptor could be had: the loop must not wait then.
    bool usable() const { return m_timer.valid(); }

    void wakeAfter(std::int64_t ns) { arm(ns); }

    // Setting the timer also forgets an expiry not yet read, so the next wait does not end
    // at once.
    void cancel() { arm(0); }

private:
    void arm(std::int64_t ns) {
        itimerspec due{};
        due.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        due.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        timerfd_settime(m_timer.get(), 0, &due, nullptr);
    }

    void consume() {
        std::uint64_t expiries = 0;
        platform::retryOnInterrupt(
            [this, &expiries] { return read(m_timer.get(), &expiries, sizeof expiries); });
    }

    platform::Descriptor m_timer;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// The event filter lives on a QObject of its own, so the header stays free of Qt.
class Impl final : public QObject, public PassEvents::Native {
public:
    Impl() : m_loopLevel(QThread::currentThread()->loopLevel()) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~Impl() override {
        QCoreApplication::instance()->removeEventFilter(this);
        // Posted, so they reach their windows from the message loop, in the order they
        // came, once the handler that ran the pass has returned.
        for (HeldEvent& held : m_held) {
            if (held.target.isNull())
                continue;
            if (held.event)
                QCoreApplication::postEvent(held.target.data(), held.event.release());
            else
                closeLater(held.target);
        }
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool servesWindows() const override { return qt::windowsReachAScreen(); }

    void handleFor(std::int64_t budgetNs) override {
        const QScopedValueRollback handling(m_handling, true);
        QCoreApplication::processEvents(kPassFlags);
        if (budgetNs <= 0)
            return;
        if (!m_waker)
            m_waker = std::make_unique<Waker>();
        if (!m_waker->usable()) {
            // Without a bound on the wait, the budget is slept: a pause still keeps its length.
            std::this_thread::sleep_for(std::chrono::nanoseconds(budgetNs));
            return;
        }
        m_waker->wakeAfter(budgetNs);
        QCoreApplication::processEvents(kPassFlags | QEventLoop::WaitForMoreEvents);
        m_waker->cancel();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only what the pauses take from the queue; the pass's own doings (its quit request
        // closes the windows) and a box's loop go on as usual.
        if (!m_handling || QThread::currentThread()->loopLevel() != m_loopLevel)
            return false;
        if (event->type() == QEvent::Close) {
            event->ignore(); // an accepted close would still hide the window
            holdClose(closingObject(watched));
            return true;
        }
        switch (inputKind(event->type())) {
        case Input::Hold:
            hold(watched, *event);
            return true;
        case Input::Drop:
            return true;
        case Input::None:
            return false;
        }
        return false;
    }

private:
    void holdClose(QObject* target) {
        for (const HeldEvent& held : m_held)
            if (!held.event && held.target == target)
                return;
        m_held.push_back({target, nullptr});
    }

    // A window gets its input as the window system gave it, so the widget that takes it is
    // the one under the mouse or with the focus when it is delivered.
    void hold(QObject* target, const QEvent& event) {
        // A mouse that only moves on leaves one move: where it ended.
        if (event.type() == QEvent::MouseMove && !m_held.empty()) {
            HeldEvent& last = m_held.back();
            if (last.event && last.event->type() == QEvent::MouseMove && last.target == target &&
                static_cast<const QMouseEvent&>(*last.event).buttons() ==
                    static_cast<const QMouseEvent&>(event).buttons()) {
                last.event.reset(event.clone());
                return;
            }
        }
        m_held.push_back({target, std::unique_ptr<QEvent>(event.clone())});
    }

    // The filter acts on what handleFor takes from the queue at the loop level where the
    // pass runs, not inside a box's own loop.
    int m_loopLevel;
    bool m_handling = false;
    std::vector<HeldEvent> m_held;
    std::unique_ptr<Waker> m_waker; // made on the first wait
};

} // namespace

std::unique_ptr<PassEvents::Native> PassEvents::makeNative() {
    return std::make_unique<Impl>();
}

} // namespace zvu::vcl
