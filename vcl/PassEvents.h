#pragma once

#include "platform/clock.h"
#include "vcl/DeferredWork.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zvu::vcl {

// The GUI thread's conduct while the program drives the box: for as long as this lives, the
// windows are painted and the window system's requests answered (expose, the window
// manager's ping, moves), but nothing the user does is acted on and none of the program's
// timers fires. Mouse and key input and close requests are held and delivered, in the order
// they came, once this has ended (from the message loop: after the handler that ran the
// pass has returned). A modal box shown meanwhile runs its own loop as usual.
class PassEvents final {
public:
    PassEvents();
    ~PassEvents();
    PassEvents(const PassEvents&) = delete;
    PassEvents& operator=(const PassEvents&) = delete;

    // Whether there is a window system to serve. Without one (offscreen, unattended) nothing
    // arrives that could not wait for the pass to end, and a pause only sleeps.
    bool servesWindows() const;

    // Handles what is pending and then, for up to budgetNs of real time, what arrives, and
    // does the deferred work at the end of that time (or kDeferredWithinNs into it, when it
    // is longer); with a budget of 0 or less only what is pending, the deferred work too.
    void handleFor(std::int64_t budgetNs);
    static constexpr std::int64_t kDeferredWithinNs = 250'000'000;

    // Work for the windows that may wait for an idle moment of the pass (late in the next
    // pause), so it stands neither between a pause and the next send nor just after a send.
    // It is done at the latest by runDeferred() or when this ends.
    void defer(std::function<void()> work);
    void runDeferred();

    // The backend's part: serving the windows for a while, and on its end carrying out the
    // closes it held.
    class Native {
    public:
        Native() = default;
        virtual ~Native() = default;
        Native(const Native&) = delete;
        Native& operator=(const Native&) = delete;

        virtual bool servesWindows() const = 0;
        // Handles what is pending and then, for up to budgetNs, what arrives.
        virtual void handleFor(std::int64_t budgetNs) = 0;
    };

private:
    // Made by the backend.
    static std::unique_ptr<Native> makeNative();

    DeferredWork m_deferred;
    std::unique_ptr<Native> m_native;
};

// Holds the GUI thread for ms milliseconds of the clock's tick counter, never less, while
// pass (a PassEvents of its own when null) serves the windows; the last stretch is a
// precise sleep, so what the windows cost does not make the pause late. Without windows to
// serve, the deferred work is done first and the pause is one sleep.
void pausePass(platform::Clock& clock, PassEvents* pass, std::int32_t ms);

} // namespace zvu::vcl
