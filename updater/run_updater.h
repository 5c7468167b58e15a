#pragma once

namespace zvupdate {

// The program once its toolkit has started: names it in its boxes, makes the three windows,
// shows the main one, runs the message loop until the pass ends the program and gives its
// exit code.
int runUpdater();

} // namespace zvupdate
