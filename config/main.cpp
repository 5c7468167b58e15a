#include "Zvuconf.h"
#include "application.h"
#include "session.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // A dialog needs someone to see it. Say so before Qt would abort for want of a display.
    if (zvu::platform::noDisplayAvailable()) {
        std::fputs("zvuconf: needs a desktop session (neither DISPLAY nor WAYLAND_DISPLAY is "
                   "set)\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // The program sets no title of its own; boxes show the one made from its file name.
    zvu::platform::setApplicationTitle(zvu::platform::defaultApplicationTitle(argv[0]));
    // Ties the window to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zvu.zvuconf"));
    zvuconf::TForm1 Form1;
    Form1.show();
    application.exec();
    return 0;
}
