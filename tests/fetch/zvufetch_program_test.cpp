// Covers: fetch/main.cpp (the built zvufetch), fetch/, platform/posix/http_client.cpp,
// platform/posix/http_on_demand.cpp
// The built zvufetch against the simulated element source on 127.0.0.1: what it writes,
// what it asks, what it says and how it ends.
#include "tests/fetch/zvufetch_fixture.h"

#include <regex>

namespace zvu::test {
namespace {

// The three runs share one cache and one element directory, so each builds on the state the last
// one left: the request count goes 1, 1, 2 as the answer comes from the server, from the cached
// copy, and from the server again as 304.
TEST_F(ZvufetchProgram, WritesTheCheckedSetsThenRestsForTwoHours) {
    const std::string url = server->url("/good.txt");
    writeSettings({"Source1=" + url});
    const ProgramRun first = run();
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::string name = today();
    EXPECT_EQ(first.out, url + ": 2 sets\nwrote " + name + ": 2 sets, 24 s to upload\n");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(readFile(keps / name), kGoodFile);
    // Freq.dat is there before any run. Comparing the whole set also shows that the run leaves no
    // temporary file beside the new one.
    EXPECT_EQ(entriesOf(keps), (std::set<std::string>{"Freq.dat", name}));
    // ASSERT rather than EXPECT, because the next lines index the first request and must not run
    // on an empty list.
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].userAgent, "zvufetch/1.10");
    // With no cached copy yet, there is no validator to send.
    EXPECT_EQ(server->requests()[0].ifNoneMatch, std::nullopt);

    // Within two hours the source is not asked; the copy gives the same sets.
    const ProgramRun second = run();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(std::regex_search(second.out, std::regex(": cached 0 min ago\nup to date")))
        << second.out;
    EXPECT_EQ(server->requests().size(), 1u);

    // --force asks anyway, with the copy's validators; the unchanged file answers 304.
    const ProgramRun forced = run({"--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_TRUE(contains(forced.out, url + ": not modified\nup to date")) << forced.out;
    ASSERT_EQ(server->requests().size(), 2u);
    EXPECT_TRUE(server->requests()[1].ifNoneMatch.has_value());
    EXPECT_TRUE(server->requests()[1].ifModifiedSince.has_value());
    // A 304 carries no body, so the element file must keep the content the first run wrote.
    EXPECT_EQ(readFile(keps / name), kGoodFile);
}

// The HTTP client (libcurl and its tree) is a module loaded on the first request: a copy of
// the program without it still takes its cached copy, and says why when it must ask.
TEST_F(ZvufetchProgram, OnlyARunThatAsksASourceLoadsTheHttpModule) {
    const std::string url = server->url("/good.txt");
    writeSettings({"Source1=" + url});
    // This ordinary run fills the cache that the lone copy reads below, and makes the one request
    // counted at the end.
    ASSERT_EQ(run().exitCode, 0);
    const fs::path alone = config.root() / "alone" / "bin" / "zvufetch";
    fs::create_directories(alone.parent_path());
    // Only the executable is copied, so the lib directory beside its bin does not exist. The
    // parent directory has to be created first, as copy_file does not create it.
    fs::copy_file(ZVUFETCH_PATH, alone);
    const auto runAlone = [&](const Strings& arguments) {
        return runProgram(alone.string(), arguments, {"XDG_CACHE_HOME=" + cache.string()});
    };

    const ProgramRun cached = runAlone({});
    EXPECT_EQ(cached.exitCode, 0) << cached.err;
    EXPECT_TRUE(contains(cached.out, url + ": cached 0 min ago\nup to date")) << cached.out;

    const ProgramRun asking = runAlone({"--force"});
    // A valid copy is still in the cache, yet --force does not fall back on it: the source counts
    // as failed and the run ends with 3.
    EXPECT_EQ(asking.exitCode, 3) << asking.out << asking.err;
    EXPECT_EQ(asking.out, url + ": failed\n");
    // The message is checked in two pieces, its start up to the lib directory and its end from
    // /zvu/ on, which leaves open any directory level between them.
    const std::string expected = url + ": cannot start a transfer (no HTTP module " +
                                 (config.root() / "alone" / "lib").string();
    EXPECT_TRUE(contains(asking.err, expected)) << asking.err;
    EXPECT_TRUE(contains(asking.err, "/zvu/zvufetch-http.so (zvufetch is not installed whole))"))
        << asking.err;
    // The count stays at the first run's request: without the module the forced run never reaches
    // the server.
    EXPECT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(readFile(keps / today()), kGoodFile);
}

TEST_F(ZvufetchProgram, AnHtmlPageWithStatus200IsNoElementData) {
    // In the raw string the \n stays two characters, which the JSON reader turns into the line
    // break of the body.
    setRoutes(
        R"({"/moved.txt": {"body": "<html><body><h1>This page has moved</h1></body></html>\n"}})");
    writeSettings({"Source1=" + server->url("/moved.txt")});
    const ProgramRun page = run();
    // Exit code 4 stands for an answer that arrived but held no valid set; a refused or failed
    // request gives 3 in the other tests.
    EXPECT_EQ(page.exitCode, 4);
    EXPECT_TRUE(contains(page.err, "no valid element set in the answer (HTTP 200")) << page.err;
    EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
    EXPECT_EQ(entriesOf(cache / "zvu"), std::set<std::string>{}) << "no copy of bad data";
}

TEST_F(ZvufetchProgram, ABadAnswerLeavesTheGoodCopyAndTheFileAlone) {
    writeSettings({"Source1=" + server->url("/good.txt")});
    ASSERT_EQ(run().exitCode, 0);
    const std::string name = today();
    // Replacing the served file changes the answer under the same URL, so the forced run gets a
    // new body, not a 304.
    config.writeFile("served/good.txt", "<html>maintenance</html>\n");
    const ProgramRun page = run({"--force"});
    EXPECT_EQ(page.exitCode, 4) << page.out << page.err;
    EXPECT_EQ(readFile(keps / name), kGoodFile);
    // The copy is still the good answer: without --force it serves as before.
    const ProgramRun cached = run();
    EXPECT_EQ(cached.exitCode, 0) << cached.err;
    EXPECT_TRUE(contains(cached.out, "cached 0 min ago\nup to date")) << cached.out;
    // The first and the forced run asked; the last one used the copy.
    EXPECT_EQ(server->requests().size(), 2u);
}

TEST_F(ZvufetchProgram, FollowsAMovedSource) {
    setRoutes(R"({"/old.txt": {"status": 301, "redirect": "/good.txt"}})");
    writeSettings({"Source1=" + server->url("/old.txt")});
    const ProgramRun moved = run();
    EXPECT_EQ(moved.exitCode, 0) << moved.err;
    // The report starts from the configured address and names the final one after "from", so a
    // moved source can be noticed.
    EXPECT_TRUE(contains(moved.out, ": 2 sets from " + server->url("/good.txt"))) << moved.out;
    EXPECT_EQ(readFile(keps / today()), kGoodFile);
}

TEST_F(ZvufetchProgram, ARefusalNamesItsStatusAndRetryAfter) {
    setRoutes(R"({"/busy": {"status": 429, "retry_after": "3600", "body": "slow down"},
                  "/forbidden": {"status": 403, "body": "no"}})");
    // The settings name no source here; each run gets its own through --source.
    writeSettings({});
    const ProgramRun busy = run({"--source", server->url("/busy")});
    EXPECT_EQ(busy.exitCode, 3);
    EXPECT_TRUE(contains(busy.out, server->url("/busy") + ": refused\n")) << busy.out;
    EXPECT_TRUE(contains(busy.err, "refuses (HTTP 429), retry after 3600 s")) << busy.err;
    const ProgramRun forbidden = run({"--source", server->url("/forbidden")});
    EXPECT_EQ(forbidden.exitCode, 3);
    EXPECT_TRUE(contains(forbidden.err, "refuses (HTTP 403)")) << forbidden.err;
    EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
}

TEST_F(ZvufetchProgram, AFailingSourceBesideAGoodOneStillWrites) {
    writeSettings(
        {"Source1=" + server->url("/missing.txt"), "Source2=" + server->url("/good.txt")});
    const ProgramRun both = run();
    // One usable source is enough for exit code 0; the missing one is only reported on standard
    // error.
    EXPECT_EQ(both.exitCode, 0);
    EXPECT_TRUE(contains(both.err, server->url("/missing.txt") + ": HTTP 404")) << both.err;
    EXPECT_TRUE(contains(both.out, "wrote " + today() + ": 2 sets")) << both.out;
    // Nothing listens on the port the server gave up: a network failure, exit 3.
    const ProgramRun none = run({"--source", "http://127.0.0.1:9/", "--force"});
    // Code 3 also shows that --source replaces the configured sources: had Source2 still been
    // asked, its good answer would have given 0, as above.
    EXPECT_EQ(none.exitCode, 3) << none.out << none.err;
}

TEST_F(ZvufetchProgram, AMissingElementDirectoryStopsBeforeAnyRequest) {
    const std::string url = server->url("/good.txt");
    // Three refused values: "0", a directory that does not exist, and the real directory as
    // keps.string() gives it, with no slash added.
    for (const std::string& path :
         {std::string("0"), (config.root() / "nowhere").string() + "/", keps.string()}) {
        SCOPED_TRACE(path);
        writeSettings({"Source1=" + url}, path);
        const ProgramRun refused = run();
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(contains(refused.err, "zvufetch: ")) << refused.err;
    }
    // Written by hand to leave out the PathKepler key, which the loop above always sets to some
    // value.
    config.writeIni("[Fetch]\r\nSource1=" + url + "\r\n");
    EXPECT_EQ(run().exitCode, 2) << "no PathKepler at all";
    // One check after all four runs: a request from any of them would show here.
    EXPECT_EQ(server->requests().size(), 0u);
}

TEST_F(ZvufetchProgram, DryRunFetchesButWritesNothing) {
    writeSettings({"Source1=" + server->url("/good.txt")});
    const ProgramRun dry = run({"--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_TRUE(contains(dry.out, "would write " + today() + ": 2 sets")) << dry.out;
    EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
    // The answer is not cached either, so a dry run does not spare the next run its request.
    EXPECT_EQ(entriesOf(cache / "zvu"), std::set<std::string>{});
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(ZvufetchProgram, SatellitesChooseTheSetsAndABadListIsNamed) {
    // The blanks around 14781 are deliberate: the list must still be read as two numbers.
    writeSettings({"Source1=" + server->url("/good.txt"), "Satellites= 14781 ,99999"});
    const ProgramRun chosen = run();
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
    // A number that no source holds is reported but does not fail the run; the sets that were
    // found are written.
    EXPECT_TRUE(contains(chosen.err, "satellite 99999 is in no source")) << chosen.err;
    // The chosen set is the last one in kGoodFile, so the expected file is simply the tail that
    // starts at its name.
    EXPECT_EQ(readFile(keps / today()), kGoodFile.substr(kGoodFile.find("UO-11")));

    // A semicolon does not separate numbers, so the whole list is rejected with code 2 instead of
    // being read in part.
    writeSettings({"Source1=" + server->url("/good.txt"), "Satellites=14781;7530"});
    const ProgramRun bad = run();
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(contains(bad.err, "Satellites")) << bad.err;
    // The command line replaces the setting.
    EXPECT_EQ(run({"--satellites", "7530", "--dry-run"}).exitCode, 0);
}

TEST_F(ZvufetchProgram, UsageErrorsAndQuestionsAskNothing) {
    writeSettings({"Source1=" + server->url("/good.txt")});
    // One case for each kind of mistake: an unknown option, an option without its value, a value
    // that is no number, and a stray argument.
    for (const Strings& arguments : {Strings{"--bogus"}, Strings{"--source"},
                                     Strings{"--satellites", "x"}, Strings{"extra"}}) {
        const ProgramRun usage = run(arguments);
        EXPECT_EQ(usage.exitCode, 64) << arguments[0];
        EXPECT_TRUE(contains(usage.err, "Try 'zvufetch --help'")) << usage.err;
        EXPECT_EQ(usage.out, "");
    }
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.out, "Usage: zvufetch")) << help.out;
    EXPECT_EQ(run({"--version"}).out, "zvufetch (zvu) 1.10\n");
    // A working source is configured, so a count of zero means these runs ended before asking, not
    // that they had nothing to ask.
    EXPECT_EQ(server->requests().size(), 0u);
}

} // namespace
} // namespace zvu::test
