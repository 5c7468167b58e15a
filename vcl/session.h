#pragma once

#include <string>

namespace zvu::platform {

struct CommandLine;

// Whether this run can show windows, decided before the QApplication exists: Qt aborts
// when the display it is told to use cannot be opened. Windows always has a desktop.
struct DisplayCheck {
    enum class Outcome {
        PlatformGiven, // QT_QPA_PLATFORM or -platform names one: taken as given
        Reachable,     // DISPLAY (or -display) or WAYLAND_DISPLAY accepts a connection
        NoneNamed,     // no display named at all
        Unreachable,   // named, but nothing answers there (a scheduler's DISPLAY=:0)
    };
    Outcome outcome = Outcome::NoneNamed;
    std::string display; // the display that was tried, for Unreachable

    bool usable() const {
        return outcome == Outcome::PlatformGiven || outcome == Outcome::Reachable;
    }
};
DisplayCheck checkDisplay(const CommandLine& commandLine);

// Unattended runs (no display, often from a scheduler): boxes are written to standard error
// and answered by themselves, and a failure in the standard error box ends the program.
// Linux only: on Windows there is always a desktop, and unattended() is always false.
void setUnattended(bool unattended);
bool unattended();

// In unattended runs, one line "<program>: hint: <text>" on standard error, where the
// program's fixed texts leave a new user guessing. Never in the log or a box; nothing at
// all with a display.
void printHint(const std::string& text);

} // namespace zvu::platform
