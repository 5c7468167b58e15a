/*
 * Spots a URL that asks the public source for two-line output and hands back the same URL asking
 * for CSV. The host is cut out and compared first, then the last path segment, then the query is
 * walked parameter by parameter. A test that does not fit ends in nullopt, so the caller can tell
 * "leave it" from a changed URL.
 */
#include "fetch/public_source.h"

#include "platform/ascii_text.h"

namespace zvu::fetch {

namespace {

using platform::equalsIgnoringAsciiCase;

// The host of an http or https URL, without user and port, in lower case; empty for none.
std::string hostOf(std::string_view url, std::size_t& authorityEnd) {
    constexpr std::string_view kSeparator = "://";
    const std::size_t schemeEnd = url.find(kSeparator);
    if (schemeEnd == std::string_view::npos)
        return {};
    const std::string_view scheme = url.substr(0, schemeEnd);
    if (!equalsIgnoringAsciiCase(scheme, "https") && !equalsIgnoringAsciiCase(scheme, "http"))
        return {};
    const std::size_t start = schemeEnd + kSeparator.size();
    authorityEnd = url.find_first_of("/?#", start);
    if (authorityEnd == std::string_view::npos)
        authorityEnd = url.size();
    std::string_view host = url.substr(start, authorityEnd - start);
    // The last '@' ends the user part, so a user or password that itself holds an '@' is not taken
    // for the host.
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host.remove_prefix(at + 1);
    host = host.substr(0, host.find(':'));
    if (!host.empty() && host.back() == '.') // the root's dot
        host.remove_suffix(1);
    return platform::asciiLowered(std::string(host));
}

bool isPublicSourceHost(std::string_view host) {
    // Compares in lower case only, which hostOf has already seen to.
    if (host.starts_with("www."))
        host.remove_prefix(4);
    return host == "celestrak.org" || host == "celestrak.com";
}

} // namespace

std::optional<std::string> csvQueryInstead(std::string_view url) {
    std::size_t pathStart = 0;
    if (!isPublicSourceHost(hostOf(url, pathStart)))
        return std::nullopt;
    const std::size_t queryMark = url.find('?', pathStart);
    const std::size_t fragment = url.find('#', pathStart);
    // Without a '#', fragment is npos, the largest value, so the test passes; a '?' after the '#'
    // belongs to the fragment and starts no query.
    if (queryMark == std::string_view::npos || queryMark > fragment)
        return std::nullopt;
    const std::string_view path = url.substr(pathStart, queryMark - pathStart);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos ||
        !equalsIgnoringAsciiCase(path.substr(slash + 1), "gp.php"))
        return std::nullopt;

    std::string instead(url);
    bool twoLine = false;
    const std::size_t queryEnd = fragment == std::string_view::npos ? url.size() : fragment;
    for (std::size_t at = queryMark + 1; at < queryEnd;) {
        std::size_t end = url.find('&', at);
        if (end == std::string_view::npos || end > queryEnd)
            end = queryEnd;
        const std::string_view parameter = url.substr(at, end - at);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            equalsIgnoringAsciiCase(parameter.substr(0, equals), "FORMAT")) {
            const std::string_view value = parameter.substr(equals + 1);
            if (equalsIgnoringAsciiCase(value, "tle") || equalsIgnoringAsciiCase(value, "3le")) {
                twoLine = true;
                // Old and new value are both three characters long, so offsets found in url stay
                // right in instead, even after several replacements. In "?A=1&FORMAT=tle" the
                // parameter's '=' is at 6, and the value starts 7 past at.
                instead.replace(at + equals + 1, value.size(), "csv");
            }
        }
        at = end + 1;
    }
    if (!twoLine)
        return std::nullopt;
    return instead;
}

} // namespace zvu::fetch
