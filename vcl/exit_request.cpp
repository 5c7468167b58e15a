// The quit and exit requests of the program, the same on every platform; message_loop.h
// says what the toolkit does with them.
#include "vcl/application.h"
#include "vcl/detail/message_loop.h"

#include <utility>

namespace zvu::vcl {

namespace {
// The program's one pending quit or exit request, kept for a loop that has not started yet.
std::optional<int> g_requestedExitCode;
// True while runMessageLoop runs the program's message loop.
bool g_loopRunning = false;
} // namespace

void requestQuit() {
    requestExit(0);
}

void requestExit(int code) {
    if (!g_requestedExitCode)
        g_requestedExitCode = code;
    if (g_loopRunning)
        message_loop::end(*g_requestedExitCode);
    else
        message_loop::requestedOutsideLoop(*g_requestedExitCode);
}

std::optional<int> requestedExitCode() {
    return g_requestedExitCode;
}

std::optional<int> takeExitRequest() {
    return std::exchange(g_requestedExitCode, std::nullopt);
}

int runMessageLoop() {
    if (const auto requested = takeExitRequest())
        return *requested;
    g_loopRunning = true;
    const int result = message_loop::run();
    g_loopRunning = false;
    return takeExitRequest().value_or(result);
}

} // namespace zvu::vcl
