#include "application.h"

#include "io_error.h"
#include "message_box.h"
#include "session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cctype>
#include <utility>

namespace zvu::platform {

namespace {
// Kept apart from Qt's display name: Qt appends that to every window's caption on X11
// ("Error — Zenivox Updater"), where each caption must read exactly as given.
std::string g_applicationTitle;
} // namespace

void setApplicationTitle(const std::string& title) {
    g_applicationTitle = title;
}

std::string applicationTitle() {
    return g_applicationTitle;
}

std::string defaultApplicationTitle(std::string_view programPath) {
    if (const auto slash = programPath.find_last_of('/'); slash != std::string_view::npos)
        programPath.remove_prefix(slash + 1);
    if (const auto dot = programPath.find('.'); dot != std::string_view::npos)
        programPath = programPath.substr(0, dot);
    std::string title(programPath);
    for (char& c : title)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Program files on the original platform were spelled in capitals ("ZVUCONF.EXE"), which
    // gave "Zvuconf"; ours are lower case, so the first letter is raised to keep that title.
    if (!title.empty())
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

namespace {

void showErrorBox(const std::string& message, const std::string& hint) {
    BoxRequest request;
    request.caption = applicationTitle();
    request.text = message + ".";
    request.icon = BoxIcon::Stop;
    request.buttons = {BoxButton::Ok};
    request.defaultButton = BoxButton::Ok;
    request.closeCountsAs = BoxButton::Ok;
    showBox(request);
    if (!hint.empty())
        printHint(hint);
    if (unattended())
        requestExit(1);
}

} // namespace

void showStandardErrorBox(const std::string& message) {
    showErrorBox(message, {});
}

void showStandardErrorBox(const std::exception& error) {
    const auto* ioError = dynamic_cast<const IoError*>(&error);
    showErrorBox(error.what(), ioError != nullptr && !ioError->fileName().empty()
                                   ? "the file was " + ioError->fileName()
                                   : std::string());
}

void processMessages() {
    QCoreApplication::processEvents();
}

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
    // In the program's loop, exit() ends it even while a window holds back its close, which
    // quit() would ask for first. Outside it exit() must not be used: before the loop runs
    // it would end whatever modal loop is running instead, closing a box nobody has
    // answered. quit() is dropped there (the request waits in g_requestedExitCode) and
    // reaches a loop that someone else runs, such as a test's.
    if (g_loopRunning)
        QCoreApplication::exit(*g_requestedExitCode);
    else
        QCoreApplication::quit();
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
    const int result = QApplication::exec();
    g_loopRunning = false;
    return takeExitRequest().value_or(result);
}

} // namespace zvu::platform
