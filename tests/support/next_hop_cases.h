#pragma once

#include "platform/http_client.h"

#include <vector>

namespace zvu::test {

// A redirect's Location from a URL, and where it leads (nullptr: refused, and why): the
// rule of platform/http_redirect.h, checked on both systems.
struct NextHopCase {
    const char* current;
    const char* location;
    const char* next;
    platform::HttpCause refusal;
};

inline const std::vector<NextHopCase>& nextHopCases() {
    using platform::HttpCause;
    static const std::vector<NextHopCase> cases = {
        {"http://a.test/x/y", "/z", "http://a.test/z", HttpCause::None},
        {"http://a.test/x/y?q=1", "z", "http://a.test/x/z", HttpCause::None},
        {"http://a.test:8080/x", "z", "http://a.test:8080/z", HttpCause::None},
        {"http://a.test", "z", "http://a.test/z", HttpCause::None},
        {"http://a.test/x", "?page=2", "http://a.test/x?page=2", HttpCause::None},
        {"http://a.test/x", "/go?to=http://b.test/", "http://a.test/go?to=http://b.test/",
         HttpCause::None},
        {"http://a.test/x", "/y#part", "http://a.test/y", HttpCause::None},
        {"https://a.test/x", "//b.test/y", "https://b.test/y", HttpCause::None},
        {"http://a.test/x", "https://b.test/y", "https://b.test/y", HttpCause::None},
        {"https://a.test/x", "HTTPS://b.test/y", "HTTPS://b.test/y", HttpCause::None},
        // The scheme of the hop that sent the Location counts, in any case.
        {"https://a.test/x", "http://a.test/x", nullptr, HttpCause::RedirectLeavesHttps},
        {"HTTPS://a.test/x", "http://b.test/", nullptr, HttpCause::RedirectLeavesHttps},
        {"https://a.test/x", "ftp://a.test/x", nullptr, HttpCause::RedirectLeavesHttps},
        {"http://a.test/x", "ftp://a.test/x", nullptr, HttpCause::RedirectToOtherScheme},
        {"http://a.test/x", "file:///c:/windows/win.ini", nullptr,
         HttpCause::RedirectToOtherScheme},
    };
    return cases;
}

} // namespace zvu::test
