#pragma once

// Whether a person can see a window: what the backend draws, and what a pass serves, only
// when someone can.

class QWidget;

namespace zvu::vcl::qt {

// The windows reach a screen: false on the offscreen and minimal platforms (an unattended
// run), whose windows nobody sees.
bool windowsReachAScreen();

// The widget is shown, in a window that is not minimised and that the window system
// exposes, on a screen.
bool canBeSeen(const QWidget& widget);

// Tests that look at what the offscreen platform would show take its windows as on a
// screen. For the whole process; off at the start.
void treatOffscreenAsScreen(bool onScreen);

} // namespace zvu::vcl::qt
