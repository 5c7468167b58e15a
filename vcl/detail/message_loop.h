#pragma once

// What the toolkit does for the quit and exit requests of application.h, whose bookkeeping
// (kept before the loop runs, the first code wins, used up by the loop) is shared.
namespace zvu::vcl::message_loop {

// Runs the program's message loop until end() is called; gives the loop's own result.
int run();

// Ends the loop that run() is running, with code.
void end(int code);

// A request made while run() is not running: the toolkit may pass it on to a loop that
// someone else runs, but must not end a modal box's loop.
void requestedOutsideLoop(int code);

} // namespace zvu::vcl::message_loop
