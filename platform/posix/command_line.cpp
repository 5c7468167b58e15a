/*
 * Gives the POSIX side of the command line: no system-specific help switch, and signals as the
 * ways to stop.
 */
#include "platform/command_line.h"

namespace zvu::platform {

bool asksForHelpTheSystemWay(std::string_view) {
    return false;
}

std::string stopExitCodesHelp() {
    return "stopped by SIGHUP, SIGINT (Ctrl-C) or SIGTERM; the port is released\n";
}

} // namespace zvu::platform
