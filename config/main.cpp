#include "Zvuconf.h"
#include "application.h"
#include "command_line.h"
#include "session.h"
#include "zvuconf_about.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <string>

namespace {

const std::string kDescription = std::string(zvuconf::kAbout) + " Needs a desktop session.\n";

const zvu::platform::ProgramUsage kUsage{
    "zvuconf",
    kDescription.c_str(),
    "  0   the dialog was closed\n"
    "  1   no desktop session to show the dialog on\n"
    "  64  a bad command line\n",
};

} // namespace

int main(int argc, char** argv) {
    const zvu::platform::CommandLine commandLine = zvu::platform::parseCommandLine(argc, argv);
    if (const auto exitCode = zvu::platform::answerCommandLine(commandLine, kUsage))
        return *exitCode;

    // A dialog needs someone to see it. Say so before Qt would abort for want of a display.
    const zvu::platform::DisplayCheck display = zvu::platform::checkDisplay(commandLine);
    if (display.outcome == zvu::platform::DisplayCheck::Outcome::NoneNamed) {
        std::fputs("zvuconf: needs a desktop session (neither DISPLAY nor WAYLAND_DISPLAY is "
                   "set)\n",
                   stderr);
        return 1;
    }
    if (!display.usable()) {
        std::fprintf(stderr, "zvuconf: needs a desktop session (cannot open the display %s)\n",
                     display.display.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    // The program sets no title of its own; boxes show the one made from its file name.
    zvu::platform::setApplicationTitle(zvu::platform::defaultApplicationTitle(argv[0]));
    // Ties the window to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zvu.zvuconf"));
    zvuconf::TForm1 Form1;
    Form1.Show();
    application.exec();
    return 0;
}
