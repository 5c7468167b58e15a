// zvupdate: one unattended pass over the element directory and the box, then it ends.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "clock.h"
#include "command_line.h"
#include "session.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtGlobal>
#include <memory>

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

} // namespace

const zvu::platform::ProgramUsage kUsage{
    "zvupdate",
    "Makes one pass and ends by itself: uploads the newest element file of the element\n"
    "directory and the frequency file to the Zenivox box over the serial line, sets the\n"
    "box's clock to UTC and saves its log as ZVU.LOG in the element directory, as the\n"
    "settings say (edit them with zvuconf). Without a display it runs unattended: the log\n"
    "on standard output, messages on standard error.\n",
    "  0   the pass completed (with a display: always)\n"
    "  1   a failure stopped the pass (unattended)\n"
    "  2   Freq.dat is missing from the element directory (unattended)\n"
    "  3   the pass completed but the port could not be opened or written (unattended)\n"
    "  64  a bad command line\n",
};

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
    zvu::platform::setApplicationTitle("Zenivox Updater");
    // Ties the windows to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zvu.zvupdate"));
    // Closing the main window ends the program (TForm1::closeEvent); closing the monitor
    // window must not.
    QApplication::setQuitOnLastWindowClosed(false);

    auto form1 = std::make_unique<zvupdate::TForm1>(zvu::platform::systemClock());
    zvupdate::Form1 = form1.get();
    auto form2 = std::make_unique<zvupdate::TForm2>();
    zvupdate::Form2 = form2.get();
    auto form3 = std::make_unique<zvupdate::TForm3>();
    zvupdate::Form3 = form3.get();

    // A pass that ran inside a start-up box (the timer fires in the box's own loop) has
    // asked to quit before the loop started: the program then ends here, the main window
    // never shown. So does a settings failure when unattended.
    if (!zvu::platform::requestedExitCode())
        form1->show();
    const int exitCode = zvu::platform::runMessageLoop();

    zvupdate::Form3 = nullptr;
    zvupdate::Form2 = nullptr;
    zvupdate::Form1 = nullptr;
    return exitCode;
}
