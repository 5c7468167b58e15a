// Covers: updater/Unit1.cpp, updater/main.cpp (zvupdate.exe as a whole)
// zvupdate.exe run as a process under Wine, in real time: one whole pass with both options
// on against the simulated box (zvbox on the host, its pseudo-terminal linked as the prefix's
// COM port), and one pass whose port does not exist. The whole pass runs once for the suite
// (about 45 s); each test then checks one thing it left behind.
//
// scripts/test-windows.sh starts the box and names its port and transcript in
// ZVU_TEST_BOX_PORT and ZVU_TEST_BOX_TRANSCRIPT (a Windows path); without them the whole pass
// is skipped. The box answers every CR with CR LF ">", stamps what it reads in UTC and keeps
// a descriptor of the line open, so the updater can close and reopen the port.
#include "platform/locale_separators.h"
#include "tests/support/settings_bytes.h"
#include "tests/support/shown_bytes.h"
#include "tests/support/temp_config.h"
#include "tests/support/updater_dialogue.h"
#include "tests/support/win32/box_finder.h"
#include "tests/support/win32/child_process.h"
#include "tests/support/win32/control_finder.h"
#include "tests/support/win32/program_windows.h"
#include "tools/common/box_transcript.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using tools::BoxChunk;
using tools::concatenated;
using tools::readBoxTranscript;
using tools::transcriptSize;

// The pass needs about 45 s under Wine; a pass that hangs (a box nobody answers) never
// meets this.
constexpr DWORD kPassBoundMs = 180'000;
// How much earlier or later than its nominal length a pause may look at the box, which
// stamps a chunk when its reader gets to run on a machine busy with the other tests.
constexpr auto kTolerance = 50ms;
constexpr auto kLateTolerance = 300ms;
// All gaps together but the flush's: a late stamp lengthens one gap and shortens the next,
// while a pause that is a little too long every time adds up. A pause ends on the tick
// counter, which steps in about 16 ms under Wine as on Windows, so each may run one step
// long (under Wine they do, by about 15 ms).
constexpr auto kDialogueTolerance = 500ms;
constexpr auto kTickStep = 16ms;

const std::string kSeparator(44, '=');

std::string updaterCommand() {
    return '"' + windowsPathOf(ZVUPDATE_PATH) + '"';
}

std::string startLinePattern() {
    const platform::LocaleSeparators separators = platform::readLocaleSeparators();
    const std::string date(1, separators.dateOr('/'));
    const std::string time(1, separators.timeOr(':'));
    return "Zenivox Updater Started :\\d{4}[" + date + "]\\d\\d[" + date + "]\\d\\d \\d\\d[" +
           time + "]\\d\\d[" + time + "]\\d\\d";
}

// The text of a box the updater shows, for a failure message: a pass that stopped on an
// error waits for its OK.
std::string boxShownBy(DWORD processId) {
    const auto box = waitForBoxOfProcess(processId, 500ms);
    return box ? "it shows \"" + box->caption + ": " + box->text + "\"" : "it shows no box";
}

// When the first byte of each send arrived at the box.
std::vector<double> sendStarts(const std::vector<Send>& sends,
                               const std::vector<BoxChunk>& chunks) {
    std::vector<double> starts;
    std::size_t sendStart = 0;
    std::size_t sendIndex = 0;
    std::size_t chunkStart = 0;
    for (const BoxChunk& chunk : chunks) {
        const std::size_t chunkEnd = chunkStart + chunk.bytes.size();
        while (sendIndex < sends.size() && sendStart < chunkEnd) {
            starts.push_back(chunk.atSeconds);
            sendStart += sends[sendIndex++].bytes.size();
        }
        chunkStart = chunkEnd;
    }
    return starts;
}

int secondsOfDay(int hours, int minutes, int seconds) {
    return (hours * 60 + minutes) * 60 + seconds;
}

// The monitor window as last seen on screen during the pass.
struct MonitorSight {
    bool seen = false;
    std::string text;            // of memo1
    bool lastLineInView = false; // the newest line lies within the memo's client area
};

void lookAtMonitor(DWORD processId, MonitorSight& sight) {
    const HWND monitor = waitForWindowOfProcess(processId, "Zenivox Updater Monitor", 0ms);
    if (monitor == nullptr)
        return;
    const HWND memo = findControl(monitor, "memo1");
    if (memo == nullptr)
        return;
    sight.seen = true;
    sight.text = windowText(memo);
    const LRESULT lines = ::SendMessageA(memo, EM_GETLINECOUNT, 0, 0);
    const LRESULT lastLine = ::SendMessageA(memo, EM_LINEINDEX, lines - 1, 0);
    const LRESULT position = ::SendMessageA(memo, EM_POSFROMCHAR, lastLine, 0);
    RECT client{};
    ::GetClientRect(memo, &client);
    const int y = static_cast<short>(HIWORD(position));
    sight.lastLineInView = position != -1 && y >= 0 && y < client.bottom;
}

// What the monitor shows: a line for each read, the box's answer CR LF ">" as two.
std::vector<std::string> expectedMonitorLines(std::size_t elementLines,
                                              std::size_t frequencyLines) {
    const std::vector<std::string> prompt = {"", ">"};
    std::vector<std::string> lines = {""};
    lines.insert(lines.end(), prompt.begin(), prompt.end()); // Q CR
    lines.insert(lines.end(), 4, "");                        // 3, 3, Y, N
    for (std::size_t i = 0; i < elementLines; ++i)
        lines.insert(lines.end(), prompt.begin(), prompt.end());
    lines.push_back(""); // Ctrl-Z
    for (std::size_t i = 0; i < frequencyLines; ++i)
        lines.insert(lines.end(), prompt.begin(), prompt.end());
    lines.insert(lines.end(), 2, ""); // the read before the second Ctrl-Z, and its own
    lines.insert(lines.end(), prompt.begin(), prompt.end()); // Q CR
    return lines;
}

// What the whole pass left behind.
struct PassResult {
    std::unique_ptr<TempConfig> config;
    fs::path elementDir;
    std::string iniBefore;
    std::vector<std::string> elementLines;
    std::vector<std::string> frequencyLines;
    bool started = false;
    bool endedInTime = false;
    DWORD exitCode = STILL_ACTIVE;
    std::string shown; // a box left on screen, for failure messages
    MonitorSight monitor;
    bool monitorHiddenAtEnd = false;
    std::vector<BoxChunk> chunks;
    SYSTEMTIME utcAtEnd{};
};

class UpdaterPass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* port = std::getenv("ZVU_TEST_BOX_PORT");
        const char* transcript = std::getenv("ZVU_TEST_BOX_TRANSCRIPT");
        if (port == nullptr || transcript == nullptr)
            return;
        s_pass = new PassResult;
        run(*s_pass, port, transcript);
    }
    static void TearDownTestSuite() {
        delete s_pass;
        s_pass = nullptr;
    }

    void SetUp() override {
        if (s_pass == nullptr)
            GTEST_SKIP() << "no box: ZVU_TEST_BOX_PORT and ZVU_TEST_BOX_TRANSCRIPT are not set";
    }

    static const PassResult& pass() { return *s_pass; }
    static std::vector<Send> sends() {
        return expectedSends(s_pass->elementLines, s_pass->frequencyLines);
    }
    static std::string received() { return concatenated(s_pass->chunks); }

private:
    static void run(PassResult& result, const std::string& port, const std::string& transcript) {
        result.config = std::make_unique<TempConfig>();
        const TempConfig& config = *result.config;
        result.elementDir = config.root() / "keps";
        // The sample element directory: the newer of its two element files is uploaded.
        const fs::path examples = windowsPathOf(ZVU_EXAMPLES_DIR);
        fs::create_directories(result.elementDir);
        for (const char* name : {"Freq.dat", "orbs354n.ele", "orbs355n.ele"})
            fs::copy_file(examples / name, result.elementDir / name);
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(result.elementDir / "Freq.dat", now - 48h);
        fs::last_write_time(result.elementDir / "orbs354n.ele", now - 48h);
        fs::last_write_time(result.elementDir / "orbs355n.ele", now - 24h);
        result.elementLines = splitCrLf(readFile(result.elementDir / "orbs355n.ele"));
        result.frequencyLines = splitCrLf(readFile(result.elementDir / "Freq.dat"));

        result.iniBefore =
            passSettingsFile(port, "orbs354n.ele", result.elementDir.string() + "\\");
        config.writeIni(result.iniBefore);

        const std::size_t transcriptStart = transcriptSize(transcript);
        ChildProcess updater(updaterCommand(), ChildProcess::Streams::Pipes);
        result.started = updater.started();
        if (result.started) {
            // Watching the monitor window meanwhile, as someone at the screen would.
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kPassBoundMs);
            while (!(result.endedInTime = updater.wait(100)) &&
                   std::chrono::steady_clock::now() < deadline) {
                MonitorSight now;
                lookAtMonitor(updater.id(), now);
                if (now.seen)
                    result.monitor = now;
                else if (result.monitor.seen)
                    result.monitorHiddenAtEnd = true;
            }
            if (!result.endedInTime)
                result.shown = boxShownBy(updater.id());
            result.exitCode = updater.exitCode();
        }
        // The box may still be writing down the last bytes.
        const std::size_t expected = concatenated(sends()).size();
        for (int i = 0; i < 100; ++i) {
            result.chunks = readBoxTranscript(transcript, transcriptStart);
            if (concatenated(result.chunks).size() >= expected)
                break;
            ::Sleep(20);
        }
        ::GetSystemTime(&result.utcAtEnd);
    }

    static PassResult* s_pass;
};

PassResult* UpdaterPass::s_pass = nullptr;

TEST_F(UpdaterPass, EndsByItselfWithExitCodeZero) {
    ASSERT_TRUE(pass().started) << "cannot start " << updaterCommand();
    ASSERT_TRUE(pass().endedInTime)
        << "still running after " << kPassBoundMs << " ms; " << pass().shown;
    EXPECT_EQ(pass().exitCode, 0u);
}

TEST_F(UpdaterPass, BoxReceivesUploadDialogueThenClockDialogue) {
    const std::string expected = concatenated(sends());
    const std::string got = received();
    ASSERT_EQ(got.size(), expected.size()) << "received: " << visible(got);

    const std::size_t clockAt = expected.find('#');
    EXPECT_EQ(visible(got.substr(0, clockAt)), visible(expected.substr(0, clockAt)));
    const std::string clock = got.substr(clockAt, kClockTextSize + 1);
    EXPECT_TRUE(std::regex_match(clock, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d\r)")))
        << visible(clock);
    const std::size_t tailAt = clockAt + kClockTextSize + 1;
    EXPECT_EQ(visible(got.substr(tailAt)), visible(expected.substr(tailAt)));
}

TEST_F(UpdaterPass, ClockTextIsUtcAtTheMomentItIsSent) {
    const std::size_t clockAt = concatenated(sends()).find('#');
    const std::string got = received();
    ASSERT_GE(got.size(), clockAt + kClockTextSize);
    const std::string clock = got.substr(clockAt, kClockTextSize);
    int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    ASSERT_EQ(std::sscanf(clock.c_str(), "%2d/%2d/%2d %2d:%2d:%2d", &year, &month, &day, &hours,
                          &minutes, &seconds),
              6)
        << visible(clock);

    // The box's stamp of the chunk that brought the clock text, in UTC.
    std::optional<std::string> arrival;
    std::size_t offset = 0;
    for (const BoxChunk& chunk : pass().chunks) {
        if (!arrival && offset + chunk.bytes.size() > clockAt)
            arrival = chunk.timeOfDay;
        offset += chunk.bytes.size();
    }
    ASSERT_TRUE(arrival);
    int arrivedHours = 0, arrivedMinutes = 0, arrivedSeconds = 0;
    ASSERT_EQ(std::sscanf(arrival->c_str(), "%2d:%2d:%2d", &arrivedHours, &arrivedMinutes,
                          &arrivedSeconds),
              3)
        << *arrival;
    // The text drops the milliseconds and is read just before it is sent; across midnight the
    // difference is taken the short way round.
    int behind = secondsOfDay(arrivedHours, arrivedMinutes, arrivedSeconds) -
                 secondsOfDay(hours, minutes, seconds);
    if (behind > 12 * 3600)
        behind -= 24 * 3600;
    if (behind < -12 * 3600)
        behind += 24 * 3600;
    EXPECT_GE(behind, -1) << clock << " arrived at " << *arrival << " UTC";
    EXPECT_LE(behind, 3) << clock << " arrived at " << *arrival << " UTC";
    // The pass ended a few seconds after the text went out, so the date is today's in UTC
    // unless midnight came between.
    const SYSTEMTIME& end = pass().utcAtEnd;
    if (end.wHour != 0 || end.wMinute != 0) {
        EXPECT_EQ(year, end.wYear % 100) << clock;
        EXPECT_EQ(month, end.wMonth) << clock;
        EXPECT_EQ(day, end.wDay) << clock;
    }
}

TEST_F(UpdaterPass, EveryPauseAtTheBoxLastsItsLengthAndNotMuchMore) {
    const std::vector<Send> expected = sends();
    ASSERT_EQ(received().size(), concatenated(expected).size());
    const std::vector<double> starts = sendStarts(expected, pass().chunks);
    ASSERT_EQ(starts.size(), expected.size());

    std::chrono::milliseconds nominal{0};
    std::chrono::milliseconds paused{0};
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        SCOPED_TRACE("ms after send " + std::to_string(i) + " (" + visible(expected[i].bytes) +
                     ")");
        const std::chrono::milliseconds gap{
            static_cast<long long>((starts[i + 1] - starts[i]) * 1000)};
        EXPECT_GE(gap.count(), (expected[i].gapAfter - kTolerance).count());
        if (expected[i].flushesSettings) {
            EXPECT_LE(gap.count(), (expected[i].gapAfter + kFlushAllowance).count());
            continue;
        }
        EXPECT_LE(gap.count(), (expected[i].gapAfter + kLateTolerance).count());
        nominal += expected[i].gapAfter;
        paused += gap;
    }
    const auto allowed = nominal + kDialogueTolerance + kTickStep * (expected.size() - 2);
    EXPECT_LE(paused.count(), allowed.count())
        << "ms of gaps without a flush, against " << nominal.count() << " ms of pauses";
}

// A multi-line edit without ES_AUTOVSCROLL refuses text below its last visible line: the
// whole dialogue must reach the monitor, not its first screenful.
TEST_F(UpdaterPass, MonitorShowsTheBoxAnswersWithTheNewestInViewThenHides) {
    ASSERT_TRUE(pass().monitor.seen) << "no monitor window with a memo1 appeared";
    std::vector<std::string> shown = splitCrLf(pass().monitor.text + "\r\n");
    EXPECT_EQ(shown,
              expectedMonitorLines(pass().elementLines.size(), pass().frequencyLines.size()));
    EXPECT_TRUE(pass().monitor.lastLineInView);
    EXPECT_TRUE(pass().monitorHiddenAtEnd);
}

TEST_F(UpdaterPass, LogFileHoldsThePassInOrderWithWindowsLineEnds) {
    const fs::path logFile = pass().elementDir / "ZVU.LOG";
    ASSERT_TRUE(fs::is_regular_file(logFile)) << pass().shown;
    const std::string log = readFile(logFile);
    ASSERT_TRUE(log.ends_with("\r\n")) << visible(log);
    std::string bare = log;
    for (std::size_t at; (at = bare.find("\r\n")) != std::string::npos;)
        bare.erase(at, 2);
    EXPECT_EQ(bare.find_first_of("\r\n"), std::string::npos)
        << "every line ends with CR LF: " << visible(log);
    const std::vector<std::string> lines = splitCrLf(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(startLinePattern()))) << lines[0];
    const std::vector<std::string> rest(lines.begin() + 1, lines.end());
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "Last KeplerFile Uploaded: orbs354n.ele",
                        "Last KeplerFile Found  : orbs355n.ele",
                        "Uploaded new kepler file",
                        "Updating clock Zenivox",
                        kSeparator,
                    }));
}

TEST_F(UpdaterPass, StagesTheNewestElementFileAndRecordsItInPlace) {
    EXPECT_EQ(readFile(pass().elementDir / "ZVU.ele"),
              readFile(pass().elementDir / "orbs355n.ele"));
    std::string expected = pass().iniBefore;
    expected.replace(expected.find("orbs354n.ele"), 12, "orbs355n.ele");
    EXPECT_EQ(visible(readFile(pass().config->iniPath())), visible(expected));
}

// A port that is not there: both device steps log why and send nothing, and the pass goes
// on to its log, its pause and its end.
TEST(UpdaterWithoutItsPort, LogsTheOpenFailureOfEachDeviceStepAndEndsByItself) {
    TempConfig config;
    config.writeFile("keps/Freq.dat", "F1\r\n");
    config.writeFile("keps/orbs002n.ele", "E1\r\n");
    // No link in the prefix's dosdevices names COM9.
    const std::string ini =
        passSettingsFile("9", "orbs001n.ele", (config.root() / "keps").string() + "\\");
    config.writeIni(ini);

    const auto began = std::chrono::steady_clock::now();
    ChildProcess updater(updaterCommand(), ChildProcess::Streams::Pipes);
    ASSERT_TRUE(updater.started())
        << "cannot start " << updaterCommand() << ": error " << updater.startError();
    ASSERT_TRUE(updater.wait(60'000)) << "still running; " << boxShownBy(updater.id());
    // Task Scheduler's "Last Run Result" tells this pass from one that reached the box.
    EXPECT_EQ(updater.exitCode(), 3u);
    // Neither dialogue paused: the timer's 3 s and the final 5 s, and Wine's start.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 20s);

    const std::vector<std::string> log = splitCrLf(readFile(config.root() / "keps" / "ZVU.LOG"));
    ASSERT_EQ(log.size(), 8u) << ::testing::PrintToString(log);
    const std::string failure = "Error opening COM9: ";
    EXPECT_EQ(log[3], "Uploaded new kepler file");
    EXPECT_EQ(log[4].rfind(failure, 0), 0u) << log[4];
    EXPECT_GT(log[4].size(), failure.size()) << "with a reason";
    EXPECT_EQ(log[5], "Updating clock Zenivox");
    EXPECT_EQ(log[6], log[4]);
    EXPECT_EQ(log[7], kSeparator);
    EXPECT_EQ(readFile(config.iniPath()), ini) << "nothing was uploaded";
}

} // namespace
} // namespace zvu::test
