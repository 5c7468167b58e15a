#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace zvu::platform {

// The application title: caption of the task-bar entry, of the standard error box and of the
// plain message boxes. Needs the QApplication to exist.
void setApplicationTitle(const std::string& title);
std::string applicationTitle();

// The title of a program that sets none: the file name of programPath without directory,
// cut at its first full stop, the first letter in capitals, the rest in lower case ("Zvuconf").
std::string defaultApplicationTitle(std::string_view programPath);

// The application's answer to a failure that escapes an event handler: a modal box with
// the message and a full stop, the application title as caption, a stop icon and "OK".
// In unattended runs the program then ends with exit code 1 (requestExit).
void showStandardErrorBox(const std::string& message);

// Runs an event handler; an error escaping it ends the handler and goes to the standard
// error box. Qt must never see an exception.
template <class Handler> void runGuarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        showStandardErrorBox(error.what());
    } catch (...) {
        showStandardErrorBox("Unknown error");
    }
}

// Handles every window message that is pending, without waiting for new ones.
void processMessages();

// Asks the message loop to end once the running handler has returned.
void requestQuit();

// Like requestQuit, with an exit code. Before the message loop runs nothing can end it, so
// the program entry asks requestedExitCode() before starting the loop.
void requestExit(int code);
std::optional<int> requestedExitCode();

} // namespace zvu::platform
