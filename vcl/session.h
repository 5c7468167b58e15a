#pragma once

#include "vcl/message_box.h"

#include <string>

namespace zvu::platform {
struct CommandLine;
}

namespace zvu::vcl {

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
DisplayCheck checkDisplay(const platform::CommandLine& commandLine);

// Unattended runs (no display, --unattended, often a scheduler's): boxes are written to
// standard error and answered by themselves, and a failure in the standard error box ends
// the program. Set once by a program entry before any window exists.
void setUnattended(bool unattended);
bool unattended();

// The lines of an unattended run; nothing at all with a display. Each is written once and
// flushed at once. Where a stream goes to the systemd journal (JOURNAL_STREAM names it), its
// lines carry the journal's priority: errors <3>, hints <4>, the log <6>.
// A log line on standard output.
void printLogLine(const std::string& line);
// An error (a box's text, a failed device step) on standard error.
void printErrorLine(const std::string& line);
// A line that is both: in the log on standard output and on standard error, where a
// scheduler's mail finds it. When both streams go to the journal, it is written there once,
// as an error.
void printLogAndErrorLine(const std::string& line);
// A box of an unattended run: its "caption: text" as an error line, answered with the
// button that ends the operation, Abort where the box has one, otherwise OK. Both platforms'
// showBox give it the box.
BoxButton answerBoxUnattended(const BoxRequest& request);

// Writes text (lines ending with '\n') on standard output or standard error as they are; on
// Windows with CR LF line ends, on the standard handle the program was given or else on the
// console it was started from. False when there is neither.
enum class StandardStream { Output, Error };
bool writeToStandardStream(StandardStream stream, const std::string& text);

// One line "<program>: hint: <text>" on standard error, where the program's fixed texts
// leave a new user guessing. Never in the log or a box.
void printHint(const std::string& text);

} // namespace zvu::vcl
