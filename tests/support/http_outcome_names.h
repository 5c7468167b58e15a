#pragma once

#include "http_client.h"

#include <ostream>

namespace zvu::platform {

// Outcomes by name in GoogleTest's failure messages, for both platforms' client tests.
inline void PrintTo(HttpResponse::Outcome outcome, std::ostream* out) {
    static const char* const names[] = {"Ok",       "Network",  "Tls",       "Redirect", "Stalled",
                                        "TimedOut", "TooLarge", "Truncated", "BadUrl"};
    *out << names[static_cast<int>(outcome)];
}

} // namespace zvu::platform
