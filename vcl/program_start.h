#pragma once

#include "platform/command_line.h"

#include <memory>
#include <optional>
#include <string>

namespace zvu::vcl {

// What a windowed program asks of its start.
struct ProgramWishes {
    // It takes --unattended, and runs unattended where no display can be reached. Without
    // it the program needs a desktop and ends with kExitFailure where there is none.
    bool unattendedAllowed = false;
    // What --help says of that ending, where a run may find no desktop (lines ending with
    // '\n').
    std::string noDesktopHelp;
    // The program ends when its main window asks to (requestQuit), not with its last window.
    bool endsOnRequest = false;
    // The installed desktop entry its windows belong to (name and icon): "org.zvu.zvupdate".
    std::string desktopFileName;
};

// The start of a windowed program, before any window, file or port is opened: answers the
// command line, decides whether the run is unattended (session.h), and starts the toolkit,
// which runs as long as this object lives. The description of the usage is the program's
// sentences without the last line end; the start completes it for the platform.
class ProgramStart {
public:
    ProgramStart(int& argc, char** argv, platform::ProgramUsage usage, const ProgramWishes& wishes);

    // The exit code when the program is to end at once (it answered --help or --version, or
    // refused the command line, or found no desktop), or nothing when it is to run.
    std::optional<int> endNow() const { return m_endNow; }

private:
    std::optional<int> m_endNow;
    std::shared_ptr<void> m_application;
};

} // namespace zvu::vcl
