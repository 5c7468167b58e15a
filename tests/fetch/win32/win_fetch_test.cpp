// Covers: fetch/ (the built zvufetch.exe), platform/win32/http_client.cpp
// zvufetch.exe under Wine against the simulated element source that scripts/test-windows.sh
// starts on the host (tests/platform/win32/http_source, its base URL in ZVU_TEST_SOURCE_URL):
// the file it writes, a corrupt or cut cache, pages and cut answers it refuses, the file on the
// box it leaves alone, far-future epochs and hostile names, a refusal it reports, its command
// line.
#include "fetch/calendar.h"
#include "fetch/element_file.h"
#include "platform/clock.h"
#include "tests/support/temp_config.h"
#include "tests/support/win32/child_process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;

// tests/platform/win32/http_source/root/amateur.txt as the element file holds it.
const std::string kAmateurFile =
    "AO-07\r\n"
    "1 07530U 74089B   26354.41191638  .00000137  00000-0  21265-4 0  9009\r\n"
    "2 07530  49.0510 234.3364 0003373 295.6587  33.8868 14.13180642675104\r\n"
    "UO-11\r\n"
    "1 14781U 84021B   26354.46682284  .00000590  00000-0  18108-4 0  9015\r\n"
    "2 14781  44.1913  32.6567 0014910  21.2798 203.5633 15.15285916836572\r\n";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Compared as a whole set, so a leftover temporary file in the directory fails the test too.
std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// Gives each test its own root with settings, an element folder and a LOCALAPPDATA folder, and
// runs the built zvufetch.exe on them as a child process. A test calls writeSettings() to choose
// the source path, then run(), and checks the exit code, both output streams and the files left
// behind. Without the URL of the simulated source the tests are skipped.
class WinFetch : public ::testing::Test {
protected:
    struct Run {
        DWORD exitCode = 0;
        std::string out;
        std::string err;
    };

    void SetUp() override {
        const char* base = std::getenv("ZVU_TEST_SOURCE_URL");
        // An empty variable counts as unset. The skip ends SetUp here, and the test body does not
        // run.
        if (!base || !*base)
            GTEST_SKIP() << "ZVU_TEST_SOURCE_URL not set: run by scripts/test-windows.sh";
        m_base = base;
        fs::create_directories(keps);
        // This file lies in the folder from the start, so a run that writes no element file must
        // leave exactly this one entry.
        config.writeFile("keps/Freq.dat", "AO-07   145.9500  29.4500 USB\r\n");
        // Read before the next line overrides it, so that TearDown can put the value back. An
        // empty optional makes TearDown delete the variable.
        m_savedLocal = variable("LOCALAPPDATA");
        ::SetEnvironmentVariableA("LOCALAPPDATA", (config.root() / "local").string().c_str());
    }
    void TearDown() override {
        ::SetEnvironmentVariableA("LOCALAPPDATA", m_savedLocal ? m_savedLocal->c_str() : nullptr);
    }

    static std::optional<std::string> variable(const char* name) {
        char value[32768];
        const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
        // The call returns 0 for a missing variable, and the size it needs when the buffer is too
        // small. On success it returns the length without the final zero. An empty variable also
        // counts as not set.
        if (length == 0 || length >= sizeof value)
            return std::nullopt;
        return std::string(value, length);
    }

    // Names one source, the given path below the base URL. LastFile is written only when lastFile
    // is given; it tells the program which element file is on the box already.
    void writeSettings(const std::string& path, const std::string& lastFile = "") {
        config.writeIni("[File]\r\nPathKepler=" + keps.string() + "\\\r\n" +
                        (lastFile.empty() ? "" : "LastFile=" + lastFile + "\r\n") +
                        "[Fetch]\r\nSource1=" + m_base + path + "\r\n");
    }

    fs::path cacheDir() const { return config.root() / "local" / "zvu" / "cache"; }

    // The cached body of the one source asked.
    fs::path cachedBody() const {
        // Takes the first body found, which is enough because the settings name a single source.
        for (const auto& entry : fs::directory_iterator(cacheDir()))
            if (entry.path().extension() == ".body")
                return entry.path();
        ADD_FAILURE() << "no cached body";
        return {};
    }

    Run run(const std::string& arguments = "") {
        std::string command(1, '"');
        // The quotes keep a program path with spaces together as one argument.
        command.append(besideThisProgram("zvufetch.exe")).append("\" ").append(arguments);
        ChildProcess program(command, ChildProcess::Streams::Pipes);
        Run result;
        EXPECT_TRUE(program.started()) << "error " << program.startError();
        // A program that did not start returns a Run with exit code 0, but the expectation above
        // has already failed the test.
        if (!program.started())
            return result;
        // Waits up to 60 seconds. The exit code and both outputs are fetched after that.
        EXPECT_TRUE(program.wait(60000)) << "zvufetch did not end by itself";
        result.exitCode = program.exitCode();
        result.out = program.output();
        result.err = program.error();
        return result;
    }

    // Uses the program's own calendar code with the UTC date, so the expected name changes at
    // midnight UTC and not at local midnight.
    static std::string today() {
        return fetch::elementFileName(fetch::dayOfYear(platform::systemClock().utcNow()));
    }

    // config must stay above keps, which is built from its root.
    TempConfig config;
    fs::path keps = config.root() / "keps";
    std::string m_base;
    std::optional<std::string> m_savedLocal;
};

TEST_F(WinFetch, WritesTheElementFileThenUsesItsCopy) {
    writeSettings("/amateur.txt");
    // Today's file of an earlier run with other sets is replaced.
    config.writeFile("keps/" + today(), "OLD\r\n");
    const Run first = run();
    ASSERT_EQ(first.exitCode, 0u) << first.out << first.err;
    // The match runs over the line end, so the two messages must follow each other directly.
    EXPECT_TRUE(contains(first.out, "/amateur.txt: 2 sets\r\nwrote " + today() +
                                        ": 2 sets, 24 s to upload\r\n"))
        << first.out;
    EXPECT_EQ(first.err, "");
    // Compared byte for byte, CR LF included, so the old content must be gone completely.
    EXPECT_EQ(readFile(keps / today()), kAmateurFile);
    EXPECT_EQ(entriesOf(keps), (std::set<std::string>{"Freq.dat", today()}));
    EXPECT_EQ(entriesOf(cacheDir()).size(), 2u) << "the body and its record";

    const Run second = run();
    EXPECT_EQ(second.exitCode, 0u) << second.err;
    // The second run takes the sets from the cache and finds the file already holding them, so it
    // reports no new file.
    EXPECT_TRUE(contains(second.out, ": cached 0 min ago\r\nup to date")) << second.out;
}

TEST_F(WinFetch, ACorruptOrCutCacheIsDroppedAndTheSourceAskedAgain) {
    writeSettings("/amateur.txt");
    ASSERT_EQ(run().exitCode, 0u);
    // The size also picks the kind of damage: 0 stands for a body overwritten with other bytes,
    // 200 for one cut to that length. The second round relies on the first having stored a good
    // body again.
    for (const std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{200}}) {
        SCOPED_TRACE(size);
        if (size == 0)
            config.writeFile(fs::relative(cachedBody(), config.root()), std::string(330, 'x'));
        else
            fs::resize_file(cachedBody(), size);
        const Run again = run();
        EXPECT_EQ(again.exitCode, 0u) << again.out << again.err;
        EXPECT_TRUE(contains(again.err, "the cached copy is not used")) << again.err;
        // The source was asked again, but its sets equal those in today's file, so that file is up
        // to date.
        EXPECT_TRUE(contains(again.out, "/amateur.txt: 2 sets\r\nup to date")) << again.out;
        EXPECT_EQ(readFile(keps / today()), kAmateurFile);
    }
}

// A web page ends with exit code 4 and a cut answer with 3. The cases share one folder, so a file
// written by an earlier one would also fail those after it.
TEST_F(WinFetch, APageOrACutAnswerIsNeverWritten) {
    const struct {
        const char* path;
        DWORD exitCode;
        const char* problem;
    } cases[] = {
        {"/page", 4, "the answer is a web page (HTTP 200, Content-Type text/html"},
        {"/chunked-cut", 3, "cut short"},
        {"/closed-mid-line", 3, "cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        writeSettings(c.path);
        const Run cut = run();
        EXPECT_EQ(cut.exitCode, c.exitCode) << cut.out << cut.err;
        EXPECT_TRUE(contains(cut.err, c.problem)) << cut.err;
        EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
    }
}

// The same old file is replaced in the first test. Here LastFile names it as the one on the box,
// so its content stays although the source has other sets, and the run still ends with 0.
TEST_F(WinFetch, LeavesTheFileOnTheBoxAlone) {
    config.writeFile("keps/" + today(), "OLD\r\n");
    writeSettings("/amateur.txt", today());
    const Run news = run();
    EXPECT_EQ(news.exitCode, 0u) << news.err;
    EXPECT_TRUE(contains(news.out, today() + " is on the box already")) << news.out;
    EXPECT_EQ(readFile(keps / today()), "OLD\r\n");
}

// tests/platform/win32/http_source/root/hostile.txt: a byte-order mark, then AO-07, sets of
// 2056 and of day 366 of 2026, names with a terminal escape and with UTF-8, and a 100-character
// name.
TEST_F(WinFetch, RefusesFarEpochsAndNamesTheBoxCannotShow) {
    writeSettings("/hostile.txt");
    const Run hostile = run();
    EXPECT_EQ(hostile.exitCode, 0u) << hostile.err;
    // What remains is the AO-07 set, cut from the expected text before "UO-11", and the set with
    // the 100-character name, shortened to 24. One bad set does not make the run fail.
    EXPECT_EQ(readFile(keps / today()),
              kAmateurFile.substr(0, kAmateurFile.find("UO-11")) + std::string(24, 'N') +
                  "\r\n1 14781U 74089B   26354.41191638  .00000137  00000-0  21265-4 0  9005\r\n"
                  "2 14781  49.0510 234.3364 0003373 295.6587  33.8868 14.13180642675100\r\n");
    // The doubled backslashes stand for the printed text: the program shows the byte 0x1b as the
    // four characters \x1b. The same goes for the two UTF-8 bytes of the accented letter.
    for (const char* shown : {"dropped 'FAR FUTURE': the epoch '56001.00000000' lies",
                              "dropped 'NOT A DAY': the epoch '26366.00000000' is not valid",
                              "dropped 'X\\x1b[2J\\x1b]0;owned\\x07'", "dropped 'CAF\\xc3\\x89'",
                              "name cut to 24 characters"})
        EXPECT_TRUE(contains(hostile.err, shown)) << shown << "\n" << hostile.err;
    EXPECT_EQ(hostile.err.find('\x1b'), std::string::npos) << "a raw escape reached the console";
}

// Ends with the same code 4 as "/page" but with another message: here the answer is refused
// because it holds no valid element set.
TEST_F(WinFetch, RefusesAnHtmlPage) {
    writeSettings("/moved.html");
    const Run page = run();
    EXPECT_EQ(page.exitCode, 4u) << page.out << page.err;
    EXPECT_TRUE(contains(page.err, "no valid element set in the answer (HTTP 200")) << page.err;
    EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
}

// A refusal shares exit code 3 with the cut answers, so the message is what tells them apart.
TEST_F(WinFetch, ReportsARefusalWithItsRetryAfter) {
    writeSettings("/busy");
    const Run busy = run();
    EXPECT_EQ(busy.exitCode, 3u) << busy.out << busy.err;
    EXPECT_TRUE(contains(busy.err, "refuses (HTTP 429), retry after 3600 s")) << busy.err;
    EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
}

// No settings are written here, so both command lines must be answered without them.
TEST_F(WinFetch, AnswersSlashQuestionAndRefusesUnknownOptions) {
    const Run help = run("/?");
    EXPECT_EQ(help.exitCode, 0u);
    // rfind with position 0 can match at the start only, so nothing may be printed before the
    // usage text.
    EXPECT_EQ(help.out.rfind("Usage: zvufetch", 0), 0u) << help.out;
    const Run bogus = run("--bogus");
    EXPECT_EQ(bogus.exitCode, 64u);
    // Compares the whole error output, so any further message would fail the test.
    EXPECT_EQ(
        bogus.err,
        "zvufetch: unknown option '--bogus'\r\nTry 'zvufetch --help' for more information.\r\n");
}

} // namespace
} // namespace zvu::test
