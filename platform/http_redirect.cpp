/*
 * Works out the next URL of a redirect in two steps: resolved joins the Location with the current
 * URL, then nextHop checks the scheme of the joined result. In this order a relative reference is
 * judged by the scheme it inherits.
 */
#include "platform/http_redirect.h"

#include "platform/ascii_text.h"

#include <algorithm>

namespace zvu::platform {

namespace {

// The scheme of an absolute URL, lower case; empty for a relative reference.
std::string schemeOf(const std::string& url) {
    const auto end = url.find("://");
    if (end == std::string::npos || end == 0 || url.find_first_of("/?#") < end)
        return {};
    return asciiLowered(url.substr(0, end));
}

// A reference resolved against the URL it came from: absolute, scheme-relative ("//host"),
// host-relative ("/path"), query-only ("?q") or path-relative ("name").
std::string resolved(const std::string& base, const std::string& location) {
    const auto schemeEnd = base.find("://");
    if (!schemeOf(location).empty() || schemeEnd == std::string::npos)
        return location;
    if (location.starts_with("//"))
        return base.substr(0, schemeEnd + 1) + location;
    // The search starts after "://", or its own slashes would be taken for the start of the path.
    const auto pathStart = base.find_first_of("/?#", schemeEnd + 3);
    const std::string origin = base.substr(0, pathStart);
    if (location.starts_with("/"))
        return origin + location;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty() || path.front() != '/')
        path = "/" + path;
    if (location.starts_with("?"))
        return origin + path + location;
    return origin + path.substr(0, path.rfind('/') + 1) + location;
}

} // namespace

NextHop nextHop(const std::string& current, const std::string& location) {
    std::string next = resolved(current, location);
    // Without a '#', min turns npos into the length, where erase removes nothing; erase(npos)
    // would throw.
    next.erase(std::min(next.find('#'), next.size()));
    const std::string scheme = schemeOf(next);
    // Tested first, so a hop from https to ftp is reported as leaving https, not as another
    // scheme.
    if (schemeOf(current) == "https" && scheme != "https")
        return {{}, HttpCause::RedirectLeavesHttps};
    if (scheme != "http" && scheme != "https")
        return {{}, HttpCause::RedirectToOtherScheme};
    return {next, HttpCause::None};
}

} // namespace zvu::platform
