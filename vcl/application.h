#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace zvu::vcl {

// The application title: caption of the task-bar entry, of the standard error box and of the
// plain message boxes. With Qt it needs the QApplication to exist; on Windows a program that
// sets none has its defaultApplicationTitle.
void setApplicationTitle(const std::string& title);
std::string applicationTitle();

// The title of a program that sets none: the file name of programPath without directory
// (on Windows "\\" separates directories too), cut at its first full stop, the first letter
// in capitals, the rest in lower case ("Zvuconf").
std::string defaultApplicationTitle(std::string_view programPath);

// The application's answer to a failure that escapes an event handler: a modal box with
// the message and a full stop, the application title as caption, a stop icon and "OK".
// In unattended runs the program then ends with exit code 1 (requestExit).
void showStandardErrorBox(const std::string& message);
// The same for an error; unattended, an I/O error's box is followed by a hint naming the
// file, which its fixed message leaves out.
void showStandardErrorBox(const std::exception& error);
// The same with a hint of its own (nothing when empty) after the box.
void showStandardErrorBox(const std::string& message, const std::string& hint);

// Runs an event handler; an error escaping it ends the handler and goes to the standard
// error box. The toolkit (Qt, or Windows' window procedures) must never see an exception.
template <class Handler> void runGuarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        showStandardErrorBox(error);
    } catch (...) {
        showStandardErrorBox("Unknown error");
    }
}

// Handles every window message that is pending, without waiting for new ones.
void processMessages();

// Asks the message loop to end once the running handler has returned, with exit code 0
// (requestQuit) or code. A request made before the loop runs (a pass inside a start-up box,
// whose own loop must go on until the box is answered) is kept, and runMessageLoop then ends
// at once. Of several requests, the first one's code counts.
void requestQuit();
void requestExit(int code);
std::optional<int> requestedExitCode();

// Runs the message loop until a quit or exit request and gives its exit code; with a request
// made before, returns its code at once. Either way the request is used up.
int runMessageLoop();

// Gives and forgets the pending request (tests run many programs' worth in one process).
std::optional<int> takeExitRequest();

} // namespace zvu::vcl
