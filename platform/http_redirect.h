#pragma once

#include "platform/http_client.h"

#include <string>

namespace zvu::platform {

// Where a redirect leads: the Location of an answer made absolute against the URL that sent
// it, without its fragment (never sent). A hop away from https, or to a scheme other than
// http(s), is refused and names why. Schemes compare without regard to case. The WinHTTP
// client follows redirects by this rule; libcurl applies the same one itself.
struct NextHop {
    std::string url;                     // empty when refused
    HttpCause refusal = HttpCause::None; // RedirectLeavesHttps, RedirectToOtherScheme
};

NextHop nextHop(const std::string& current, const std::string& location);

} // namespace zvu::platform
