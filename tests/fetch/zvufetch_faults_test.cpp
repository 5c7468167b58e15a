// Covers: fetch/ (the built zvufetch), tools/zvsource
// The built zvufetch against what sources, disks and clocks do wrong: a corrupt or cut
// cache, pages and cut answers, the file on the box, a file dated ahead, hostile bytes,
// floods of bad sets and uploads too long for the day.
#include "fetch/source_cache.h"
#include "tests/fetch/zvufetch_fixture.h"

#include <algorithm>
#include <fstream>

namespace zvu::test {
namespace {

// The element file zvufetch writes for these sets, as a source sent them.
std::string fileOf(const std::string& answer) {
    // Parses the answer in this process with the fixture's parser and formats the result with the
    // fetch library, so the tests compare the program's file with text from elementFileText, not
    // with a hand-written copy.
    return fetch::elementFileText(parseAtFixtureTime(answer).sets);
}

// Adds to the base fixture a known good state: 300 sets in today's file and the same list in the
// cache. The faults below are judged by what they leave of that state.
class ZvufetchFaults : public ZvufetchProgram {
protected:
    // The cached copy of the full list.
    fs::path cachedBody() const {
        // run() passes the cache directory as XDG_CACHE_HOME, and the program keeps its copies in
        // zvu below it. The path depends on the URL, so this finds the copy only while the list is
        // fetched from /full.txt.
        return fetch::SourceCache(cache / "zvu").bodyFileFor(server->url("/full.txt"));
    }
    fs::path cachedRecord() const {
        return fetch::SourceCache(cache / "zvu").metaFileFor(server->url("/full.txt"));
    }

    // A first good run of many sets, which the faults then meet.
    void fetchTheFullList() {
        config.writeFile("served/full.txt", kFull);
        writeSettings({"Source1=" + server->url("/full.txt")});
        const ProgramRun first = run();
        ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
        ASSERT_TRUE(readFile(keps / today()) == fileOf(kFull)) << "the file changed";
    }

    // 300 sets put the shrink limit at a round number: 150 is exactly half and must be refused,
    // 151 is just above it and must be written.
    const std::string kFull = manySets(300);
};

TEST_F(ZvufetchFaults, ACorruptOrCutCacheIsDroppedAndTheSourceAskedAgain) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(const fs::path& body);
    } cases[] = {
        {"garbage", [](const fs::path& body) { std::ofstream(body) << "garbage\n"; }},
        {"cut to 40,000 bytes", [](const fs::path& body) { fs::resize_file(body, 40000); }},
    };
    fetchTheFullList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted anew in each round, so a round answers for its own request only. The second
        // round spoils the good copy that the first one brought back.
        const std::size_t asked = server->requests().size();
        // The cut needs a copy longer than 40,000 bytes, since resize_file would pad a shorter
        // one. 300 sets of two 69-character lines with their line ends already make 42,000 bytes,
        // names not counted.
        c.spoil(cachedBody());
        const ProgramRun again = run();
        EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
        EXPECT_TRUE(contains(again.err, "the cached copy is not used")) << again.err;
        // Fatal on purpose: back() on the next line is this round's request only if exactly one
        // was added.
        ASSERT_EQ(server->requests().size(), asked + 1) << "asked again within two hours";
        EXPECT_EQ(server->requests().back().ifNoneMatch, std::nullopt)
            << "a 304 must not keep the damaged copy alive";
        // The fresh answer holds the same sets as today's file, so the run reports them and has
        // nothing to write.
        EXPECT_TRUE(contains(again.out, "up to date: " + today() + " holds these 300 sets"))
            << again.out;
        EXPECT_TRUE(readFile(keps / today()) == fileOf(kFull)) << "the file changed";
        // The source's answer is the copy again.
        EXPECT_TRUE(contains(run().out, ": cached 0 min ago\nup to date"));
    }
}

// Runs five bad answers against the good state, then repeats one of them with the option that
// permits it. That last run replaces today's file, so it has to stay behind the checks that the
// file is unchanged.
TEST_F(ZvufetchFaults, APageOrACutAnswerNeverReplacesTheList) {
    // Exactly half: a close-delimited answer cut at a set's end can be told by its size only.
    const std::string half = manySets(150);
    config.writeFile("served/half.txt", half);
    // The 30 bytes that follow the half in the full list end this answer in the middle of a line,
    // which gives the cut away without a stated length.
    config.writeFile("served/cut.txt", half + kFull.substr(half.size(), 30));
    // The page carries a well-formed set between its tags, so it must be refused for being a page
    // and not for lack of sets.
    config.writeFile("served/page.html", "<html><body><pre>\n" + setText("ISS (ZARYA)", "25544") +
                                             "</pre></body></html>\n");
    config.writeFile("served/full-copy.txt", kFull);
    // With http10 the end of the connection ends the answer, so no length contradicts the cut. The
    // chunked and the length-counted answers are 9000 bytes short of what their framing promises.
    setRoutes(R"({
        "/page": {"body_file": "served/page.html",
                  "headers": {"Content-Type": "text/html; charset=utf-8"}},
        "/closed-mid-line": {"body_file": "served/cut.txt", "http10": true},
        "/closed-at-a-line-end": {"body_file": "served/half.txt", "http10": true},
        "/chunked-cut": {"body_file": "served/full-copy.txt", "chunked": true, "short_by": 9000},
        "/length-cut": {"body_file": "served/full-copy.txt", "short_by": 9000}})");
    fetchTheFullList();
    const std::string cachedBefore = readFile(cachedBody());
    const struct {
        const char* path;
        // In these cases 3 means that the source did not deliver a whole answer, and 4 that an
        // answer came but its content was refused.
        int exitCode;
        const char* problem;
    } cases[] = {
        {"/page", 4, "the answer is a web page (HTTP 200, Content-Type text/html"},
        {"/closed-mid-line", 3, "answer cut short: its "},
        {"/closed-at-a-line-end", 4, "the sources give 150 sets, no more than half of the 300 in"},
        {"/chunked-cut", 3, "cut short"},
        {"/length-cut", 3, "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The URL given with --source differs from Source1, so the copy of /full.txt is not the
        // one this run asks for and has to come through untouched.
        const ProgramRun cut = run({"--source", server->url(c.path)});
        EXPECT_EQ(cut.exitCode, c.exitCode) << cut.out << cut.err;
        EXPECT_TRUE(contains(cut.err, c.problem)) << cut.err;
        EXPECT_TRUE(readFile(keps / today()) == fileOf(kFull)) << "the file changed";
        // Comparing the whole directory also catches a temporary or partial file left beside
        // today's file.
        EXPECT_EQ(entriesOf(keps), (std::set<std::string>{"Freq.dat", today()}));
    }
    EXPECT_TRUE(readFile(cachedBody()) == cachedBefore) << "the good copy stays";

    // The same 150 sets that were refused above with exit code 4 are written once shrinking is
    // allowed.
    const ProgramRun allowed =
        run({"--source", server->url("/closed-at-a-line-end"), "--allow-shrink"});
    EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
    EXPECT_TRUE(readFile(keps / today()) == fileOf(half)) << "the file changed";
}

// Three sets against 300 would fail the half rule. With the three numbers in Satellites the run
// must succeed, because the old file is then counted for those satellites only.
TEST_F(ZvufetchFaults, ShrinkingIsJudgedForTheSameSatellitesAndAboveHalfIsWritten) {
    fetchTheFullList();
    config.writeFile("served/three.txt", manySets(3, 10010));
    writeSettings({"Source1=" + server->url("/three.txt"), "Satellites=10010,10011,10012"});
    const ProgramRun chosen = run();
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_TRUE(readFile(keps / today()) == fileOf(manySets(3, 10010))) << "the file changed";

    // Puts the 300 sets and the plain settings back; otherwise 151 would be measured against the
    // three sets just written. Twice 151 is 302, just over 300.
    fetchTheFullList();
    config.writeFile("served/more-than-half.txt", manySets(151));
    const ProgramRun above = run({"--source", server->url("/more-than-half.txt")});
    EXPECT_EQ(above.exitCode, 0) << above.err;
    EXPECT_TRUE(readFile(keps / today()) == fileOf(manySets(151))) << "the file changed";
}

TEST_F(ZvufetchFaults, TheFileOnTheBoxIsNeverRewritten) {
    std::string upper = today();
    // Changes only the ASCII letters a to z, independent of the locale, to make a second spelling
    // of the same file name. LastFile has to match in both.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    for (const std::string& lastFile : {today(), upper}) {
        SCOPED_TRACE(lastFile);
        // Written again in each round, so the second spelling does not depend on what the first
        // round left.
        writeElementFile(today(), kGoodFile, -1);
        // One satellite more than today's file holds, so there is news that would be written if
        // the file were not on the box.
        config.writeFile("served/news.txt", kGoodAnswer + setText("FO-29", "24278"));
        writeSettings({"Source1=" + server->url("/news.txt")}, "", lastFile);
        // Both rounds use one URL, and the second would find a fresh copy of it. --force asks the
        // source all the same.
        const ProgramRun news = run({"--force"});
        EXPECT_EQ(news.exitCode, 0) << news.err;
        EXPECT_TRUE(contains(news.out, today() + " is on the box already (LastFile in [File]): " +
                                           "nothing written; the news goes into tomorrow's file"))
            << news.out;
        EXPECT_EQ(readFile(keps / today()), kGoodFile);
    }
}

TEST_F(ZvufetchFaults, AFileDatedAheadIsNamedAsTheOneTheUpdaterTakes) {
    const int day = fetch::dayOfYear(platform::systemClock().utcNow());
    // Needs a valid name that is not today's. Day 200 gives the name of day 199; day 1 has no day
    // before it in the year and takes day 2.
    const std::string ahead = fetch::elementFileName(day == 1 ? 2 : day - 1);
    // 72 hours ahead is later than the time of the file this run writes, and the warning must go
    // by that time, whatever day the name stands for.
    writeElementFile(ahead, kGoodFile, 72);
    config.writeFile("served/news.txt", kGoodAnswer + setText("FO-29", "24278"));
    writeSettings({"Source1=" + server->url("/news.txt")});
    const ProgramRun news = run();
    EXPECT_EQ(news.exitCode, 0) << news.err;
    EXPECT_TRUE(contains(news.out, "wrote " + today() + ": 3 sets")) << news.out;
    EXPECT_TRUE(contains(news.err, "zvufetch: zvupdate will upload " + ahead + ", not " + today() +
                                       ": " + ahead + " counts as newer (modified "))
        << news.err;
}

// Lets through newline and 0x20 to 0x7e, so tab, carriage return and escape fail too. The casts
// matter where char is signed: there the byte 0xc3 is negative.
bool printableLines(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f &&
                             static_cast<unsigned char>(c) < 0x80);
    });
}

TEST_F(ZvufetchFaults, BytesFromOutsideNeverReachTheFileOrTheTerminalRaw) {
    const std::string longName(5000, 'N');
    // The byte order mark must not become part of the first name. The next three names hold a
    // UTF-8 letter, a control character encoded in UTF-8 and terminal escape sequences; their sets
    // are dropped, while the overlong name is only cut.
    config.writeFile("served/hostile.txt",
                     "\xEF\xBB\xBF" + setText("AO-07", "07530") + setText("CAF\xC3\x89", "11111") +
                         setText("AO\xC2\x9A", "22222") +
                         setText("X\x1b[2J\x1b]0;owned\x07", "33333") + setText(longName, "14781"));
    // The misspelt key is deliberate: it must be reported and have no effect. Were it obeyed,
    // 14781 would be missing from the file expected below.
    writeSettings({"Source1=" + server->url("/hostile.txt"),
                   "Source2=http://127.0.0.1:9/\x1b]0;title\x07", "Satelites=7530"});
    const ProgramRun hostile = run();
    EXPECT_EQ(hostile.exitCode, 0) << hostile.err;
    EXPECT_EQ(readFile(keps / today()), "AO-07\r\n" + line1("07530") + "\r\n" + line2("07530") +
                                            "\r\n" + std::string(24, 'N') + "\r\n" +
                                            line1("14781") + "\r\n" + line2("14781") + "\r\n");
    EXPECT_TRUE(printableLines(hostile.out)) << hostile.out;
    EXPECT_TRUE(printableLines(hostile.err)) << hostile.err;
    // The doubled backslashes look for the written-out form, such as the four characters \xc3, and
    // not for the byte itself.
    for (const std::string& shown :
         Strings{"dropped 'CAF\\xc3\\x89'", "dropped 'AO\\xc2\\x9a'",
                 "dropped 'X\\x1b[2J\\x1b]0;owned\\x07'", "http://127.0.0.1:9/\\x1b]0;",
                 "'" + std::string(40, 'N') + "...' (5000 characters): name cut to 24 characters",
                 "does not know, 'Satelites'"})
        EXPECT_TRUE(contains(hostile.err, shown)) << shown << "\n" << hostile.err;
}

TEST_F(ZvufetchFaults, FloodsOfBadSetsAreCountedNotListed) {
    std::string bad;
    for (int i = 0; i < 30; ++i) {
        std::string one = line1(std::to_string(20000 + i));
        // Index 68 is the last of the 69 characters, the checksum digit. A 0 becomes 1 and
        // everything else becomes 0, so the digit is wrong whatever it was.
        one[68] = one[68] == '0' ? '1' : '0';
        bad += "BAD " + std::to_string(i) + "\n" + one + "\n" + line2(std::to_string(20000 + i)) +
               "\n";
    }
    config.writeFile("served/bad.txt", kGoodAnswer + bad);
    std::string nameless;
    for (int i = 0; i < 300; ++i)
        nameless +=
            line1(std::to_string(30000 + i)) + "\n" + line2(std::to_string(30000 + i)) + "\n";
    config.writeFile("served/nameless.txt", nameless);
    writeSettings(
        {"Source1=" + server->url("/bad.txt"), "Source2=" + server->url("/nameless.txt")});

    // Succeeds although the second source yields nothing, because the first still has its two good
    // sets.
    const ProgramRun flood = run();
    EXPECT_EQ(flood.exitCode, 0) << flood.err;
    EXPECT_TRUE(contains(flood.out, "/bad.txt: 2 sets (30 dropped)")) << flood.out;
    // Each message is one line, so counting newlines counts messages: 10 of the 30 bad sets, one
    // line for the other 20, and two for the nameless source.
    const auto lines = std::count(flood.err.begin(), flood.err.end(), '\n');
    // Ten listed and the rest counted; the nameless source's word and its failure.
    EXPECT_EQ(lines, 10 + 1 + 2) << flood.err;
    EXPECT_TRUE(contains(flood.err, "/bad.txt: 20 more sets dropped or changed, not listed"))
        << flood.err;
    EXPECT_TRUE(contains(flood.err, "/nameless.txt: 300 sets come without a name line and are "
                                    "left out: that form is not read"))
        << flood.err;
}

TEST_F(ZvufetchFaults, AnUploadTooLongForTheDayIsNamed) {
    // Three lines a set at 250 ms make 1275 s for 1700 sets and 1800 s for 2400. The expected
    // times, 1298 s and 1823 s, are 23 s longer in both cases, and only the second passes 30
    // minutes.
    const struct {
        int sets;
        const char* takes;
        bool pastTheLimit;
    } cases[] = {{1700, "21 min 38 s", false}, {2400, "30 min 23 s", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sets);
        config.writeFile("served/many.txt", manySets(c.sets));
        writeSettings({"Source1=" + server->url("/many.txt")});
        // The second round serves a longer list under the same URL, so --force keeps an earlier
        // copy from answering. --dry-run leaves the element directory as it was.
        const ProgramRun many = run({"--dry-run", "--force"});
        EXPECT_EQ(many.exitCode, 0) << many.err;
        EXPECT_TRUE(contains(many.out, std::to_string(c.sets) + " sets, " + c.takes + " to upload"))
            << many.out;
        EXPECT_TRUE(contains(many.err, "takes " + std::string(c.takes) + " (" +
                                           std::to_string(c.sets) + " sets at 250 ms a line); " +
                                           "choose the satellites you use with Satellites"))
            << many.err;
        // Comparing the two truth values also checks that the shorter upload does not get the
        // warning.
        EXPECT_EQ(contains(many.err, "stops a pass after 30 min (TimeoutStartSec)"), c.pastTheLimit)
            << many.err;
    }
}

TEST_F(ZvufetchFaults, ARefusalNeverReplacesTheGoodCopy) {
    fetchTheFullList();
    // The record is kept for comparison as well as the body: a refusal must not change what the
    // cache notes about the good answer.
    const std::string meta = readFile(cachedRecord());
    const std::string body = readFile(cachedBody());
    for (const char* refusal : {R"({"/full.txt": {"status": 429, "retry_after": "3600"}})",
                                R"({"/full.txt": {"status": 403, "body": "forbidden\n"}})"}) {
        SCOPED_TRACE(refusal);
        setRoutes(refusal);
        // Without --force the fresh copy would answer and the refusal would never be met.
        const ProgramRun refused = run({"--force"});
        EXPECT_EQ(refused.exitCode, 3) << refused.err;
        EXPECT_TRUE(readFile(cachedBody()) == body) << "the copy changed";
        EXPECT_EQ(readFile(cachedRecord()), meta);
    }
    // A plain run afterwards must still accept the copy as fresh, which shows that body and record
    // belong together as before.
    setRoutes("{}");
    EXPECT_TRUE(contains(run().out, ": cached 0 min ago\nup to date"));
}

} // namespace
} // namespace zvu::test
