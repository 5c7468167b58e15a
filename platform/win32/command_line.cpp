/*
 * Supplies the Windows wording for the command line: "/?" as a help request, and the stop events.
 */
#include "platform/command_line.h"

namespace zvu::platform {

bool asksForHelpTheSystemWay(std::string_view argument) {
    return argument == "/?";
}

std::string stopExitCodesHelp() {
    return "its console closed, Ctrl-C or Ctrl-Break, log-off; the port is released\n";
}

} // namespace zvu::platform
