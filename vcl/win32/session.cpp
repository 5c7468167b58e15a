// Windows programs always run on a desktop: there are no unattended runs to detect, and no
// hints to print for them.
#include "session.h"

namespace zvu::platform {

DisplayCheck checkDisplay(const CommandLine&) {
    return {DisplayCheck::Outcome::Reachable, {}};
}

void setUnattended(bool) {}

bool unattended() {
    return false;
}

void printHint(const std::string&) {}

} // namespace zvu::platform
