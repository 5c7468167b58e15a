// The next hop of a redirect, from a URL and a Location that a server sent.
//
// Input: the current URL, byte 0x01, the Location.
//
// Properties: a hop that is not refused leads to an http or https URL without a fragment;
// from https it leads to https only; a relative Location keeps the current URL's scheme and
// host; a refusal names one of the two redirect reasons and no URL.
#include "fuzz/fuzz_support.h"
#include "platform/ascii_text.h"
#include "platform/http_redirect.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using zvu::platform::HttpCause;
using zvu::platform::startsWithIgnoringAsciiCase;

bool isHttpOrHttps(const std::string& url) {
    return startsWithIgnoringAsciiCase(url, "http://") ||
           startsWithIgnoringAsciiCase(url, "https://");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = zvu::fuzz::splitFields(data, size, 2);
    const std::string& current = fields[0];
    const std::string& location = fields[1];
    const zvu::platform::NextHop hop = zvu::platform::nextHop(current, location);

    if (hop.refusal != HttpCause::None) {
        ZVU_FUZZ_CHECK(hop.refusal == HttpCause::RedirectLeavesHttps ||
                       hop.refusal == HttpCause::RedirectToOtherScheme);
        ZVU_FUZZ_CHECK(hop.url.empty());
        return 0;
    }
    ZVU_FUZZ_CHECK(isHttpOrHttps(hop.url));
    ZVU_FUZZ_CHECK(hop.url.find('#') == std::string::npos);
    if (startsWithIgnoringAsciiCase(current, "https://"))
        ZVU_FUZZ_CHECK(startsWithIgnoringAsciiCase(hop.url, "https://"));
    // A path-, query- or host-relative Location stays on the current origin.
    const bool relative = !location.empty() && location.find("://") == std::string::npos &&
                          !location.starts_with("//");
    if (relative && isHttpOrHttps(current)) {
        const std::size_t originEnd = current.find_first_of("/?#", current.find("://") + 3);
        ZVU_FUZZ_CHECK(hop.url.starts_with(current.substr(0, originEnd)));
    }
    return 0;
}
