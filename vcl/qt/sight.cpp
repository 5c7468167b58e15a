/*
 * Judges visibility from the Qt platform's name, a process-wide override and the state of the
 * widget's window.
 */
#include "vcl/qt/sight.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace zvu::vcl::qt {

namespace {

bool g_offscreenAsScreen = false;

} // namespace

bool windowsReachAScreen() {
    // Kept from the first call, which must come after the application object exists: before that
    // the name is empty and would count as a screen for good.
    static const bool noScreen = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                                 QGuiApplication::platformName() == QLatin1String("minimal");
    return !noScreen || g_offscreenAsScreen;
}

bool canBeSeen(const QWidget& widget) {
    if (!widget.isVisible() || !windowsReachAScreen())
        return false;
    const QWidget* window = widget.window();
    if (window->isMinimized())
        return false;
    const QWindow* handle = window->windowHandle();
    return handle != nullptr && handle->isExposed();
}

void treatOffscreenAsScreen(bool onScreen) {
    g_offscreenAsScreen = onScreen;
}

} // namespace zvu::vcl::qt
