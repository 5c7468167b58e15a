// Covers: fetch/public_source.cpp
// Which sources ask the public source for the two-line form that leaves out every satellite
// numbered above 99,999, and the line that asks it for everything.
#include "fetch/public_source.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zvu::test {
namespace {

TEST(PublicSource, TheTwoLineQueryIsToldAndTurnedIntoCsv) {
    const struct {
        const char* url;
        std::optional<std::string> instead;
    } cases[] = {
        {"https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle",
         "https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=csv"},
        {"https://celestrak.com/NORAD/elements/gp.php?FORMAT=3LE&GROUP=amateur",
         "https://celestrak.com/NORAD/elements/gp.php?FORMAT=csv&GROUP=amateur"},
        {"HTTPS://WWW.CelesTrak.ORG:443/NORAD/elements/GP.PHP?CATNR=7530&format=Tle#top",
         "HTTPS://WWW.CelesTrak.ORG:443/NORAD/elements/GP.PHP?CATNR=7530&format=csv#top"},
        {"http://celestrak.org./gp.php?FORMAT=tle", "http://celestrak.org./gp.php?FORMAT=csv"},
        // What asks for another form, or is not the public source, is left alone.
        {"https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=csv", std::nullopt},
        {"https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur", std::nullopt},
        {"https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tlex", std::nullopt},
        {"https://celestrak.org/NORAD/elements/amateur.txt?FORMAT=tle", std::nullopt},
        {"https://celestrak.org/NORAD/elements/gp.php#FORMAT=tle", std::nullopt},
        {"https://example.org/gp.php?FORMAT=tle", std::nullopt},
        {"https://celestrak.org.example.net/gp.php?FORMAT=tle", std::nullopt},
        {"https://notcelestrak.org/gp.php?FORMAT=tle", std::nullopt},
        {"ftp://celestrak.org/gp.php?FORMAT=tle", std::nullopt},
        {"celestrak.org/gp.php?FORMAT=tle", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(fetch::csvQueryInstead(c.url), c.instead);
    }
}

} // namespace
} // namespace zvu::test
