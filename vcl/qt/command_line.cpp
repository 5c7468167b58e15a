#include "vcl/detail/command_line_platform.h"

#include "vcl/application.h"
#include "vcl/session.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <algorithm>
#include <array>

namespace zvu::vcl::command_line_platform {

namespace {

using namespace std::string_view_literals;

// The options that QGuiApplication, QApplication and the X11 platform take from the
// command line themselves, in their one-dash spelling.
constexpr std::array kQtFlags = {"-reverse"sv, "-widgetcount"sv, "-sync"sv};
constexpr std::array kQtOptionsWithValue = {
    "-platform"sv,
    "-platformpluginpath"sv,
    "-platformtheme"sv,
    "-plugin"sv,
    "-qwindowgeometry"sv,
    "-qwindowicon"sv,
    "-qwindowtitle"sv,
    "-session"sv,
    "-display"sv,
    "-geometry"sv,
    "-title"sv,
    "-icon"sv,
    "-name"sv,
    "-visual"sv,
    "-style"sv,
    "-stylesheet"sv,
};
constexpr std::array kQtOptionsJoined = {"-style="sv, "-stylesheet="sv, "-qmljsdebugger="sv};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

QtMessageHandler g_qtDefaultHandler = nullptr;

// Standard error of an unattended run holds the boxes and nothing else, so a scheduler's
// mail says only what went wrong. Qt's notes for developers ("This plugin does not support
// raise()", a missing XDG_RUNTIME_DIR) are dropped; its critical and fatal messages stay.
void keepSeriousQtMessages(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && g_qtDefaultHandler != nullptr)
        g_qtDefaultHandler(type, context, message);
}

std::optional<platform::ToolkitOption> toolkitOption(std::string_view argument) {
    // Qt reads "--platform" as "-platform".
    std::string_view option = argument;
    if (option.starts_with("--"))
        option.remove_prefix(1);
    if (contains(kQtFlags, option))
        return platform::ToolkitOption{option, false};
    if (contains(kQtOptionsWithValue, option))
        return platform::ToolkitOption{option, true};
    if (std::any_of(kQtOptionsJoined.begin(), kQtOptionsJoined.end(),
                    [&](std::string_view prefix) { return option.starts_with(prefix); }))
        return platform::ToolkitOption{option, false};
    return std::nullopt;
}

} // namespace

platform::CommandLineToolkit toolkit(const std::string& programName) {
    return {toolkitOption, "Qt's standard options (-platform, -display, -style, ...) go to Qt.\n",
            "More in the manual page: man " + programName + "\n"};
}

std::string unattendedDescription(const std::string&) {
    return "Without a display, or with --unattended, it runs unattended: no boxes, the log\n"
           "on standard output, messages and hints on standard error.\n";
}

std::string unattendedOptionHelp() {
    return "run without boxes, with or without a display, as a\n"
           "scheduler's run does (cron, a systemd timer)\n";
}

bool desktopMayLack() {
    return true;
}

void showAnswer(const platform::CommandLineAnswer& answer, const std::string&) {
    writeToStandardStream(answer.isError ? StandardStream::Error : StandardStream::Output,
                          answer.text);
}

// Qt's minimal platform has no screen and no fonts: nothing is drawn, and starting it reads
// no font configuration.
void prepareRunWithoutScreen(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "minimal");
    // Qt takes a -platform option before the variable: its value is replaced too.
    static char noScreen[] = "minimal";
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform")
            argv[++i] = noScreen;
    }
    g_qtDefaultHandler = qInstallMessageHandler(keepSeriousQtMessages);
}

std::shared_ptr<void> startToolkit(int& argc, char** argv, const ProgramWishes& wishes) {
    // The windows are small and change a line at a time: a shared-memory image would make
    // every repaint wait for the X server to be done with the last one, where sending the
    // few changed rows costs less. Whoever sets the variable keeps the choice.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    auto application = std::make_shared<QApplication>(argc, argv);
    // A program that sets no title of its own has the one made from its file name.
    setApplicationTitle(defaultApplicationTitle(argv[0]));
    if (!wishes.desktopFileName.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(wishes.desktopFileName));
    QApplication::setQuitOnLastWindowClosed(!wishes.endsOnRequest);
    return application;
}

} // namespace zvu::vcl::command_line_platform
