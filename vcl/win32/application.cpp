#include "vcl/application.h"

#include "vcl/detail/message_loop.h"

#include <windows.h>

#include <optional>

namespace zvu::vcl {

namespace {

std::optional<std::string> g_title;

std::string programPath() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

// Keyboard navigation as dialogs have it (Tab, the arrows, Alt with a caption's letter,
// Enter and Esc sent as commands) for the top-level window the message is for.
void dispatch(MSG& message) {
    if (HWND top = ::GetAncestor(message.hwnd, GA_ROOT);
        top != nullptr && ::IsDialogMessageA(top, &message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
}

} // namespace

void setApplicationTitle(const std::string& title) {
    g_title = title;
}

// Until a program sets one, its title is made from its file name, as the component library
// did.
std::string applicationTitle() {
    return g_title ? *g_title : defaultApplicationTitle(programPath());
}

void processMessages() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The request is the message loop's: put it back for the loop to see.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message);
    }
}

namespace message_loop {

int run() {
    MSG message;
    for (;;) {
        const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(message.wParam);
        if (got == -1)
            return 1;
        dispatch(message);
    }
}

void end(int code) {
    ::PostQuitMessage(code);
}

// A quit message would end the loop of whatever box is up (MessageBox and TaskDialog take
// it as their own end and pass it on), closing a box nobody has answered; the request
// waits for runMessageLoop instead.
void requestedOutsideLoop(int) {}

} // namespace message_loop

} // namespace zvu::vcl
