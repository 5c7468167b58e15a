#include "application.h"

#include "message_box.h"
#include "session.h"
#include "text_codec.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cctype>

namespace zvu::platform {

void setApplicationTitle(const std::string& title) {
    QGuiApplication::setApplicationDisplayName(toQString(title));
}

std::string applicationTitle() {
    return fromQString(QGuiApplication::applicationDisplayName());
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

void showStandardErrorBox(const std::string& message) {
    BoxRequest request;
    request.caption = applicationTitle();
    request.text = message + ".";
    request.icon = BoxIcon::Stop;
    request.buttons = {BoxButton::Ok};
    request.defaultButton = BoxButton::Ok;
    request.closeCountsAs = BoxButton::Ok;
    showBox(request);
    if (unattended())
        requestExit(1);
}

void processMessages() {
    QCoreApplication::processEvents();
}

namespace {
std::optional<int> g_requestedExitCode;
}

void requestQuit() {
    QCoreApplication::quit();
}

void requestExit(int code) {
    if (!g_requestedExitCode)
        g_requestedExitCode = code;
    QCoreApplication::exit(*g_requestedExitCode);
}

std::optional<int> requestedExitCode() {
    return g_requestedExitCode;
}

} // namespace zvu::platform
