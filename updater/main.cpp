// zvupdate: one unattended pass over the element directory and the box, then it ends.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "clock.h"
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

int main(int argc, char** argv) {
    // Started by a scheduler without a display: run offscreen, echo the log to standard
    // output and let boxes answer themselves, so nothing waits for a person.
    const bool unattended = zvu::platform::noDisplayAvailable();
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

    // A settings failure in FormCreate has already asked for exit 1 when unattended; the
    // loop is not running yet to take that request, so it is taken here.
    int exitCode = 0;
    if (const auto requested = zvu::platform::requestedExitCode())
        exitCode = *requested;
    else {
        form1->show();
        exitCode = QApplication::exec();
    }

    zvupdate::Form3 = nullptr;
    zvupdate::Form2 = nullptr;
    zvupdate::Form1 = nullptr;
    return exitCode;
}
