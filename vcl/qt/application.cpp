#include "vcl/application.h"

#include "vcl/detail/message_loop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

namespace zvu::vcl {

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

void processMessages() {
    QCoreApplication::processEvents();
}

namespace message_loop {

int run() {
    return QApplication::exec();
}

// In the program's loop, exit() ends it even while a window holds back its close, which
// quit() would ask for first.
void end(int code) {
    QCoreApplication::exit(code);
}

// Outside it exit() must not be used: before the loop runs it would end whatever modal loop
// is running instead, closing a box nobody has answered. quit() is dropped there (the
// request waits until runMessageLoop) and reaches a loop that someone else runs, such as a
// test's.
void requestedOutsideLoop(int) {
    QCoreApplication::quit();
}

} // namespace message_loop

} // namespace zvu::vcl
