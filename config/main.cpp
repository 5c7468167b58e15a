#include "Zvuconf.h"
#include "application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The program sets no title of its own; boxes show the one made from its file name.
    zvu::platform::setApplicationTitle(zvu::platform::defaultApplicationTitle(argv[0]));
    zvuconf::TForm1 Form1;
    Form1.show();
    application.exec();
    return 0;
}
