#include "PassEvents.h"

#include "win32_control.h"

#include <utility>
#include <vector>

namespace zvu::vcl {

namespace {

bool isUserInput(const MSG& message) {
    const UINT id = message.message;
    return (id >= WM_KEYFIRST && id <= WM_KEYLAST) || (id >= WM_MOUSEFIRST && id <= WM_MOUSELAST) ||
           (id >= WM_NCMOUSEMOVE && id <= WM_NCXBUTTONDBLCLK) || id == WM_INPUT ||
           (id >= WM_NCMOUSEHOVER && id <= WM_MOUSELEAVE) || (id >= 0x0240 && id <= 0x0251);
}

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

// The next message that is neither the quit request, which is the message loop's, nor a
// timer's, which fires once the pass is over.
bool takeNext(MSG& message) {
    return ::PeekMessageA(&message, nullptr, 0, WM_QUIT - 1, PM_REMOVE) ||
           ::PeekMessageA(&message, nullptr, WM_QUIT + 1, WM_TIMER - 1, PM_REMOVE) ||
           ::PeekMessageA(&message, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE);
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
            // A quit request waiting for the message loop would end every wait at once: the
            // window manager's posted requests then wait for the next turn.
            const DWORD wake = quitPending()
                                   ? QS_INPUT | QS_PAINT | QS_SENDMESSAGE
                                   : QS_INPUT | QS_PAINT | QS_SENDMESSAGE | QS_POSTMESSAGE;
            ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left / 1'000'000), wake,
                                          MWMO_INPUTAVAILABLE);
        }
        win32::setPassHandling(false);
    }

private:
    static void takePending() {
        MSG message;
        while (takeNext(message)) {
            if (isUserInput(message)) {
                // The close box of a title bar stands for the window manager's close.
                if (message.message == WM_NCLBUTTONDOWN && message.wParam == HTCLOSE)
                    ::PostMessageA(::GetAncestor(message.hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE,
                                   0);
                continue;
            }
            if (!startsNoLoop(message))
                continue;
            ::DispatchMessageA(&message);
        }
    }

    win32::FineTimerPeriod m_period; // the waits end on time
};

} // namespace

std::unique_ptr<PassEvents::Native> PassEvents::makeNative() {
    return std::make_unique<Impl>();
}

} // namespace zvu::vcl
