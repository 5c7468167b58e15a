// zvupdate: one unattended pass over the element directory and the box, then it ends.
#include "application.h"
#include "command_line.h"
#include "run_updater.h"
#include "session.h"
#include "zvupdate_about.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <string>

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

const std::string kDescription = std::string(zvupdate::kAbout) +
                                 " Without a display it runs unattended: the log\n"
                                 "on standard output, messages on standard error.\n";

const zvu::platform::ProgramUsage kUsage{
    "zvupdate",
    kDescription.c_str(),
    "  0   the pass completed (with a display: always)\n"
    "  1   a failure stopped the pass (unattended)\n"
    "  2   Freq.dat is missing from the element directory (unattended)\n"
    "  3   the pass completed but the port could not be opened or written (unattended)\n"
    "  64  a bad command line\n",
};

} // namespace

int main(int argc, char** argv) {
    // Before anything else: a question or a typing error must never start an upload.
    const zvu::platform::CommandLine commandLine = zvu::platform::parseCommandLine(argc, argv);
    if (const auto exitCode = zvu::platform::answerCommandLine(commandLine, kUsage))
        return *exitCode;

    // Started by a scheduler without a display, or with one named that nobody runs (cron's
    // DISPLAY=:0 while nobody is logged in): run offscreen, echo the log to standard output
    // and let boxes answer themselves, so nothing waits for a person.
    const bool unattended = !zvu::platform::checkDisplay(commandLine).usable();
    if (unattended) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        g_qtDefaultHandler = qInstallMessageHandler(keepSeriousQtMessages);
    }
    zvu::platform::setUnattended(unattended);

    QApplication app(argc, argv);
    // Ties the windows to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zvu.zvupdate"));
    // Closing the main window ends the program (TForm1::closeEvent); closing the monitor
    // window must not.
    QApplication::setQuitOnLastWindowClosed(false);

    return zvupdate::runUpdater();
}
