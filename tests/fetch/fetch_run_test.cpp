// Covers: fetch/fetch_run.cpp, fetch/source_fetch.cpp, fetch/calendar.cpp
// A run on a virtual clock against the simulated source: the day of the year names the
// file, and the two-hour rest is kept without waiting.
#include "fetch/calendar.h"
#include "fetch/fetch_run.h"
#include "fetch/fetch_settings.h"
#include "fetch/source_cache.h"
#include "tests/fetch/element_fixtures.h"
#include "tests/support/element_server.h"
#include "tests/support/temp_config.h"
#include "tests/support/test_clock.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;

// A source's 200 answer with body, in place of the network.
platform::HttpResponse answered(const platform::HttpRequest& request, std::string body) {
    platform::HttpResponse response;
    response.outcome = platform::HttpResponse::Outcome::Ok;
    response.status = 200;
    response.effectiveUrl = request.url;
    response.body = std::move(body);
    return response;
}

TEST(Calendar, DayOfYearAndSecondsSinceEpoch) {
    struct Case {
        platform::DateTime date;
        int day;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0}, 1, 0},
        {{2024, 2, 29, 12, 0, 0, 0}, 60, 1709208000},
        {{2024, 12, 31, 23, 59, 59, 0}, 366, 1735689599},
        {{2026, 12, 25, 21, 42, 12, 0}, 359, 1798234932},
        {{2100, 3, 1, 0, 0, 0, 0}, 60, 4107542400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(fetch::dayOfYear(c.date), c.day);
        EXPECT_EQ(fetch::secondsSinceEpoch(c.date), c.seconds);
    }
}

// A run's surroundings: a config directory with an element directory, a clock at 10:00 UTC on
// 2026-12-25 and the run's two streams.
class FetchRun : public ::testing::Test {
protected:
    FetchRun() {
        fs::create_directories(keps);
        clock.utc = {2026, 12, 25, 10, 0, 0, 0};
    }

    fetch::FetchEnvironment environmentWith(fetch::HttpGet http) {
        return {clock, std::move(http), config.root() / "cache", "ZVU.INI", std::nullopt, out, err};
    }

    TempConfig config;
    const fs::path keps = config.root() / "keps";
    TestClock clock;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(FetchRun, RestsTwoHoursByTheClockThenAsksWithValidators) {
    config.writeFile("served/good.txt", setText("AO-07"));
    ElementServer server({config.root() / "served", {}, {}, {}});
    const std::string url = server.url("/good.txt");
    config.writeIni("[File]\r\nPathKepler=" + keps.string() + "/\r\n[Fetch]\r\nSource1=" + url +
                    "\r\n");

    const fetch::FetchEnvironment environment = environmentWith(platform::httpGet);
    const auto runAt = [&](int hour, int minute) {
        clock.utc.hour = hour;
        clock.utc.minute = minute;
        out.str("");
        err.str("");
        return fetch::runFetch({}, environment);
    };

    EXPECT_EQ(runAt(10, 0), 0) << err.str();
    EXPECT_EQ(out.str(), url + ": 1 set\nwrote orbs359n.ele: 1 set, 23 s to upload\n");
    EXPECT_TRUE(fs::is_regular_file(keps / "orbs359n.ele"));

    EXPECT_EQ(runAt(11, 59), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), url + ": cached 119 min ago");
    EXPECT_EQ(server.requests().size(), 1u);

    EXPECT_EQ(runAt(12, 0), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), url + ": not modified");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(server.requests()[1].ifNoneMatch.has_value());

    // The 304 was an answer too: the rest starts again from it.
    EXPECT_EQ(runAt(13, 30), 0);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), url + ": cached 90 min ago");
    EXPECT_EQ(server.requests().size(), 2u);

    // A clock set back an hour makes the copy's age negative: the source is asked, not
    // rested from for good.
    EXPECT_EQ(runAt(11, 0), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), url + ": not modified");
    EXPECT_EQ(server.requests().size(), 3u);
}

// A copy that passes its digest but holds no set (written so by an older run, say) is no
// copy: the box must never get an empty list from the cache.
TEST_F(FetchRun, ACachedCopyWithoutASetIsNoCopy) {
    config.writeFile("served/good.txt", setText("AO-07"));
    ElementServer server({config.root() / "served", {}, {}, {}});
    const std::string url = server.url("/good.txt");
    config.writeIni("[File]\r\nPathKepler=" + keps.string() + "/\r\n[Fetch]\r\nSource1=" + url +
                    "\r\n");
    std::string error;
    ASSERT_TRUE(fetch::SourceCache(config.root() / "cache")
                    .store({url,
                            "\"x\"",
                            std::nullopt,
                            fetch::secondsSinceEpoch(clock.utc),
                            "<html>no sets</html>\n",
                            {}},
                           error))
        << error;

    const fetch::FetchEnvironment environment = environmentWith(platform::httpGet);
    EXPECT_EQ(fetch::runFetch({}, environment), 0) << err.str();
    EXPECT_EQ(err.str(), "zvufetch: " + url +
                             ": the cached copy is not used: it holds no valid element set\n");
    EXPECT_EQ(out.str(), url + ": 1 set\nwrote orbs359n.ele: 1 set, 23 s to upload\n");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].ifNoneMatch, std::nullopt);
}

// The usual run finds the newest file written from the very sets the sources give: its names
// (a user's among them) are the box's names and it is up to date, with or without a choice of
// satellites; a file of other sets is read set by set for them.
TEST_F(FetchRun, TheNewestFileNamesTheSetsItHoldsWhetherOrNotTheyChanged) {
    const fetch::HttpGet source = [](const platform::HttpRequest& request) {
        return answered(request, setText("OSCAR 7") + setText("UO-11 (OSCAR 11)", "14781") +
                                     setText("FOX-1B", "43017"));
    };
    const fetch::FetchEnvironment environment = environmentWith(source);
    const std::string url = "http://127.0.0.1:9/sets.txt";
    const auto run = [&](const std::string& more, bool dryRun = false) {
        config.writeIni("[File]\r\nPathKepler=" + keps.string() + "/\r\n[Fetch]\r\nSource1=" + url +
                        "\r\n" + more);
        out.str("");
        err.str("");
        fetch::FetchCommandLine line;
        line.dryRun = dryRun;
        EXPECT_EQ(fetch::runFetch(line, environment), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        return out.str().substr(out.str().find('\n') + 1);
    };
    const fs::path file = keps / "orbs359n.ele";
    const auto set = [](const std::string& name, const std::string& catalogue) {
        return name + "\r\n" + line1(catalogue) + "\r\n" + line2(catalogue) + "\r\n";
    };

    EXPECT_EQ(run(""), "wrote orbs359n.ele: 3 sets, 25 s to upload\n");
    // The user gives the box names of their own in the file itself.
    config.writeFile("keps/orbs359n.ele",
                     set("AO-07", "07530") + set("UO-11", "14781") + set("FOX-1B", "43017"));
    EXPECT_EQ(run(""), "up to date: orbs359n.ele holds these 3 sets\n");
    EXPECT_EQ(run("", true), "  number  name written              name from\n"
                             "    7530  AO-07                     orbs359n.ele\n"
                             "   14781  UO-11                     orbs359n.ele\n"
                             "   43017  FOX-1B                    orbs359n.ele\n"
                             "up to date: orbs359n.ele holds these 3 sets\n");
    EXPECT_EQ(run("[Names]\r\n14781=UO-11 NEW\r\n"),
              "wrote orbs359n.ele: 3 sets, 25 s to upload\n");
    EXPECT_EQ(readFile(file),
              set("AO-07", "07530") + set("UO-11 NEW", "14781") + set("FOX-1B", "43017"));

    // Two of the three chosen: the file of three is read for its names, the file of two is
    // the same sets.
    const std::string two = "Satellites=43017,7530\r\n[Names]\r\n14781=UO-11 NEW\r\n";
    EXPECT_EQ(run(two), "wrote orbs359n.ele: 2 sets, 24 s to upload\n");
    EXPECT_EQ(readFile(file), set("AO-07", "07530") + set("FOX-1B", "43017"));
    EXPECT_EQ(run(two), "up to date: orbs359n.ele holds these 2 sets\n");
    config.writeFile("keps/orbs359n.ele", set("AO-07 (OSCAR 7)", "07530") + set("FOX", "43017"));
    EXPECT_EQ(run(two), "up to date: orbs359n.ele holds these 2 sets\n");
}

// The public source cannot be reached from here: its answers are given in place of the network.
TEST_F(FetchRun, AskingThePublicSourceForTheTwoLineFormIsToldOnceARun) {
    std::vector<std::string> asked;
    const fetch::HttpGet publicSource = [&](const platform::HttpRequest& request) {
        asked.push_back(request.url);
        return answered(request, setText("AO-07"));
    };
    const fetch::FetchEnvironment environment = environmentWith(publicSource);
    const std::string tle = "https://celestrak.org/NORAD/elements/gp.php?GROUP=amateur&FORMAT=tle";
    const std::string threeLine =
        "https://CELESTRAK.COM/NORAD/elements/gp.php?GROUP=cubesat&FORMAT=3le";
    const std::string settingsPath = (config.configDir() / "ZVU.INI").string();
    const std::string advice =
        " asks for the two-line form, which leaves out every satellite numbered above 99,999; to "
        "have them all, ";
    const struct {
        const char* what;
        std::string fetch;
        fetch::FetchCommandLine commandLine;
        std::string told; // the one line on standard error, or none
        std::vector<std::string> asked;
    } cases[] = {
        {"the default", "", {}, "", {fetch::kDefaultSource}},
        {"two sources asking so",
         "Source1=" + tle + "\r\nSource2=" + threeLine,
         {},
         "zvufetch: Source1 in [Fetch] of " + settingsPath + advice +
             "change the line to Source1=https://celestrak.org/NORAD/elements/"
             "gp.php?GROUP=amateur&FORMAT=csv (1 more source asks so)\n",
         {tle, threeLine}},
        {"the command line",
         "Source1=" + tle,
         [&] {
             fetch::FetchCommandLine line;
             line.sources = {threeLine};
             line.force = true;
             return line;
         }(),
         "zvufetch: --source " + threeLine + advice +
             "use --source https://CELESTRAK.COM/NORAD/elements/gp.php?GROUP=cubesat&FORMAT=csv\n",
         {threeLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config.writeIni("[File]\r\nPathKepler=" + keps.string() + "/\r\n[Fetch]\r\n" + c.fetch +
                        "\r\n");
        asked.clear();
        out.str("");
        err.str("");
        EXPECT_EQ(fetch::runFetch(c.commandLine, environment), 0) << err.str();
        EXPECT_EQ(err.str(), c.told);
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
} // namespace zvu::test
