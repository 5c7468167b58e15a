#pragma once

namespace zvu::platform {

// True when there is no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is
// set and QT_QPA_PLATFORM does not name a platform.
bool noDisplayAvailable();

// Unattended runs (no display, often from a scheduler): boxes are written to standard error
// and answered by themselves, and a failure in the standard error box ends the program.
void setUnattended(bool unattended);
bool unattended();

} // namespace zvu::platform
