#include "vcl/PassEvents.h"

#include "vcl/win32/win32_control.h"

#include <utility>
#include <vector>

namespace zvu::vcl {

namespace {

// The messages a pause takes from the queue, as ranges of ids: all but the user's input
// (keys, the mouse inside and outside the client area, raw input, touch and pointers), the
// quit request, which is the message loop's, and timers, which fire once the pass is over.
// The input stays in the queue in its order and is taken from there when the pass is over.
struct MessageRange {
    UINT first;
    UINT last;
};
constexpr MessageRange kTaken[] = {
    {0, WM_QUIT - 1},
    {WM_QUIT + 1, WM_NCMOUSEMOVE - 1},
    {WM_NCXBUTTONDBLCLK + 1, WM_INPUT_DEVICE_CHANGE - 1},
    {WM_KEYLAST + 1, WM_TIMER - 1},
    {WM_TIMER + 1, WM_MOUSEFIRST - 1},
    {WM_MOUSELAST + 1, 0x023F},    // below touch and pointer input
    {0x0252, WM_NCMOUSEHOVER - 1}, // above them
    {WM_MOUSELEAVE + 1, 0xFFFFFFFF},
};
// Only the posted and sent messages and the paint requests: never the input queue, which a
// message filter alone would not keep a mouse message of another id out of.
constexpr UINT kNoInput = PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE;

// Whether a message may be dispatched during a pause: any but the window manager's commands
// that run a loop of their own. Closing (held by the forms), minimising and restoring may;
// moving and sizing would run a loop until the mouse lets go.
bool startsNoLoop(const MSG& message) {
    if (message.message != WM_SYSCOMMAND)
        return true;
    switch (message.wParam & 0xFFF0) {
    case SC_CLOSE:
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_RESTORE:
        return true;
    default:
        return false;
    }
}

bool takeNext(MSG& message) {
    for (const MessageRange& range : kTaken)
        if (::PeekMessageA(&message, nullptr, range.first, range.last, PM_REMOVE | kNoInput))
            return true;
    return false;
}

bool quitPending() {
    MSG message;
    return ::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

class Impl final : public PassEvents::Native {
public:
    Impl() { win32::beginPassHold(); }

    ~Impl() override {
        // Carried out from the message loop, once the handler that ran the pass has returned.
        for (HWND form : win32::endPassHold())
            if (::IsWindow(form))
                ::PostMessageA(form, WM_CLOSE, 0, 0);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // There is always a desktop to serve.
    bool servesWindows() const override { return true; }

    void handleFor(std::int64_t budgetNs) override {
        const std::int64_t deadline = win32::nowNs() + budgetNs;
        win32::setPassHandling(true);
        for (;;) {
            takePending();
            const std::int64_t left = deadline - win32::nowNs();
            if (left < 1'000'000)
                break;
            // Woken by what the pause takes, not by input that waits in the queue. A quit
            // request waiting for the message loop would end every wait at once: the window
            // manager's posted requests then wait for the next turn.
            const DWORD wake = quitPending() ? QS_PAINT | QS_SENDMESSAGE
                                             : QS_PAINT | QS_SENDMESSAGE | QS_POSTMESSAGE;
            ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left / 1'000'000), wake,
                                          0);
        }
        win32::setPassHandling(false);
    }

private:
    static void takePending() {
        // One question first: each peek is a call to the window system (under Wine, to its
        // server), and mostly there is nothing to take.
        if (LOWORD(::GetQueueStatus(QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0)
            return;
        MSG message;
        while (takeNext(message))
            if (startsNoLoop(message))
                ::DispatchMessageA(&message);
    }

    win32::FineTimerPeriod m_period; // the waits end on time
};

} // namespace

std::unique_ptr<PassEvents::Native> PassEvents::makeNative() {
    return std::make_unique<Impl>();
}

} // namespace zvu::vcl
