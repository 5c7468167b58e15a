// zvupdate: one unattended pass over the element directory and the box, then it ends.
#include "application.h"
#include "command_line.h"
#include "run_updater.h"
#include "serial_device.h"
#include "session.h"
#include "zvupdate_about.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <string>
#include <string_view>

namespace {

QtMessageHandler g_qtDefaultHandler = nullptr;

// Standard error of an unattended run holds the boxes and nothing else, so a scheduler's
// mail says only what went wrong. Qt's notes for developers ("This plugin does not support
// raise()", a missing XDG_RUNTIME_DIR) are dropped; its critical and fatal messages stay.
void keepSeriousQtMessages(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && g_qtDefaultHandler != nullptr)
        g_qtDefaultHandler(type, context, message);
}

const std::string kDescription =
    std::string(zvupdate::kAbout) +
    "\nWithout a display, or with --unattended, it runs unattended: no boxes, the log\n"
    "on standard output, messages and hints on standard error.\n";

const zvu::platform::ProgramUsage kUsage{
    "zvupdate",
    kDescription.c_str(),
    "  0    the pass completed\n"
    "  1    a failure stopped the pass (unattended; with a display the box waits)\n"
    "  2    Freq.dat is missing from the element directory\n"
    "  3    the pass completed, but the port could not be opened or written\n"
    "  64   a bad command line\n"
    "  129, 130, 143\n"
    "       stopped by SIGHUP, SIGINT (Ctrl-C) or SIGTERM; the port is released\n",
    "run without boxes, with or without a display, as a\n"
    "scheduler's run does (cron, a systemd timer)\n",
};

} // namespace

int main(int argc, char** argv) {
    // Before anything else: a question or a typing error must never start an upload.
    const zvu::platform::CommandLine commandLine =
        zvu::platform::parseCommandLine(argc, argv, kUsage);
    if (const auto exitCode = zvu::platform::answerCommandLine(commandLine, kUsage))
        return *exitCode;

    // Asked to (--unattended), started by a scheduler without a display, or with one named
    // that nobody runs (cron's DISPLAY=:0 while nobody is logged in, a Wayland platform with
    // no compositor): run without a screen, echo the log to standard output and let boxes
    // answer themselves, so nothing waits for a person. The display is not even tried when
    // asked to, so a display that refuses has no say on standard error. Qt's minimal
    // platform has no screen and no fonts: nothing is drawn, and starting it reads no font
    // configuration.
    const bool unattended =
        commandLine.unattended || !zvu::platform::checkDisplay(commandLine).usable();
    if (unattended) {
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
    zvu::platform::setUnattended(unattended);
    // A stop (Ctrl-C, systemctl stop, a time-out) must not leave the line locked.
    zvu::platform::releasePortsOnStop();

    QApplication app(argc, argv);
    // Ties the windows to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zvu.zvupdate"));
    // Closing the main window ends the program (TForm1::closeEvent); closing the monitor
    // window must not.
    QApplication::setQuitOnLastWindowClosed(false);

    return zvupdate::runUpdater();
}
