// Covers: updater/ (the built zvupdate), serial/VXCom32.cpp, platform/posix/serial_device.cpp
// The built updater run as a process, in real time, against a box on a pseudo-terminal:
// one whole pass with both options on, from the first keystroke of the upload to the
// saved log and the recorded file name. The pass runs once for the suite (it lasts about
// 35 s); each test then checks one thing it left behind.
//
// With ZVU_E2E_UNPRIVILEGED set, a test run as root hands the files and the terminal to an
// ordinary account (as the dialout group gives a user the adapter) and runs the updater as
// that account through setpriv: root passes the terminal's exclusive flag and every mode.
// The box keeps a descriptor of the line open throughout, as a terminal or modem manager can.
#include "tests/support/forked_run.h"
#include "tests/support/process_runner.h"
#include "tests/support/pty_box.h"
#include "tests/support/settings_bytes.h"
#include "tests/support/shown_bytes.h"
#include "tests/support/temp_config.h"
#include "tests/support/updater_dialogue.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kPort = 7;
// The pass needs about 35 s; a pass that hangs (a box nobody answers) never meets this.
constexpr int kPassBoundMs = 120'000;
// How much earlier than its nominal length a pause may look at the box: the box's reader
// thread stamps a chunk when it gets to run, which on a machine busy with the rest of the
// suite can be late for one send and not for the next. bench/pacing measures the real error.
constexpr auto kTolerance = 50ms;
// How much later than its nominal length a pause may look at the box, for the same reason:
// a pause that runs far too long must not pass, a chunk stamped late under load must.
constexpr auto kLateTolerance = 300ms;
// All gaps together but the flush's: a stamp's lateness lengthens one gap and shortens the
// next, so it counts only at the ends of the run and of the gap left out, while a pause that
// is a little too long every time adds up.
constexpr auto kDialogueTolerance = 500ms;

// A fixed zone far from UTC, written as a rule so no zone database is needed: a clock
// text in local time cannot pass for UTC.
constexpr const char* kZone = "ZVU-5:30";

const std::vector<std::string> kElementLines = {
    "AO-07",
    "1 07530U 74089B   98354.52800382 -.00000027  00000-0  10000-3 0  6459",
    "2 07530 101.7034  26.1398 0011890 262.1372  97.8365 12.53559526 61457",
};
// The last line has no line end: it still goes out with its CR.
const std::vector<std::string> kFrequencyLines = {
    "AO-07  145.9500  29.4500 USB",
    "UO-11  145.8260 145.8260 FM",
};

std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// What one pass left behind.
struct PassResult {
    std::unique_ptr<TempConfig> config;
    fs::path elementDir;
    bool started = false;
    bool endedInTime = false;
    std::optional<int> status; // the wait status once it ended
    std::string output;        // standard output and standard error, for failure messages
    std::string received;
    std::vector<PtyBox::Chunk> chunks;
    // The same moment on both clocks, to turn chunk times into UTC.
    SteadyClock::time_point steadyAtEnd;
    std::chrono::system_clock::time_point systemAtEnd;
};

class UpdaterPass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pass = new PassResult;
        run(*s_pass);
    }
    static void TearDownTestSuite() {
        delete s_pass;
        s_pass = nullptr;
    }

    static const PassResult& pass() { return *s_pass; }
    static std::string context() { return "zvupdate said:\n" + s_pass->output; }

private:
    static void run(PassResult& result) {
        result.config = std::make_unique<TempConfig>();
        const TempConfig& config = *result.config;
        result.elementDir = config.root() / "keps";
        config.writeFile("keps/orbs101n.ele", joinCrLf(kElementLines));
        // Listed after orbs101n.ele but a day older: the age picks, not the name.
        const fs::path older = config.writeFile("keps/orbs102n.ele", "OLD\r\n");
        fs::last_write_time(older, fs::last_write_time(older) - 24h);
        std::string frequency = joinCrLf(kFrequencyLines);
        frequency.resize(frequency.size() - 2);
        config.writeFile("keps/Freq.dat", frequency);
        config.writeIni(passSettingsFile(std::to_string(kPort), "orbs100n.ele",
                                         result.elementDir.string() + "/"));

        PtyBox box(config.portsDir(), kPort);
        std::vector<std::string> command{ZVUPDATE_PATH};
        if (std::getenv("ZVU_E2E_UNPRIVILEGED") != nullptr && ::getuid() == 0) {
            // The build tree need not be open to that account: the program goes along.
            const fs::path copy = config.root() / "bin" / "zvupdate";
            fs::create_directories(copy.parent_path());
            fs::copy_file(ZVUPDATE_PATH, copy);
            handToUnprivileged(config.root());
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(config.root()))
                if (::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
                    throw std::runtime_error("cannot chown " + entry.path().string());
            handToUnprivileged(box.slavePath());
            command = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kUnprivilegedId),
                       "--regid=" + std::to_string(kUnprivilegedId), "--clear-groups",
                       copy.string()};
        }
        // A box that answers: what it says must not disturb the dialogue.
        box.setResponder([](std::string_view chunk) {
            return chunk.find('\r') != std::string_view::npos ? std::string("\r\n>") : "";
        });

        // The C locale gives "/" and ":" as separators.
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view name =
                std::string_view(*entry).substr(0, std::strcspn(*entry, "="));
            if (name != "LANG" && name != "LANGUAGE" && name != "LC_ALL" && name != "TZ" &&
                name != "HOME" && name != "XDG_CONFIG_HOME" && name != "QT_QPA_PLATFORM")
                environment.emplace_back(*entry);
        }
        environment.insert(environment.end(),
                           {"QT_QPA_PLATFORM=offscreen",
                            "XDG_CONFIG_HOME=" + (config.root() / "config").string(), "LC_ALL=C",
                            std::string("TZ=") + kZone, "HOME=" + config.root().string()});
        Process process(command, {.environment = environment,
                                  .nullInput = true,
                                  .outputFile = config.root() / "zvupdate.out",
                                  .errorToOutput = true});
        result.started = process.started();
        if (result.started) {
            result.status = process.waitForStatus(std::chrono::milliseconds(kPassBoundMs));
            result.endedInTime = result.status.has_value();
        }
        result.output = process.out();

        // The reader thread may still be taking the last bytes.
        box.waitForTotal(concatenated(expectedSends(kElementLines, kFrequencyLines)).size(), 2s);
        result.received = box.received();
        result.chunks = box.chunks();
        result.steadyAtEnd = SteadyClock::now();
        result.systemAtEnd = std::chrono::system_clock::now();
    }

    static PassResult* s_pass;
};

PassResult* UpdaterPass::s_pass = nullptr;

TEST_F(UpdaterPass, EndsByItselfWithExitCodeZero) {
    ASSERT_TRUE(pass().started) << "cannot start " << ZVUPDATE_PATH;
    ASSERT_TRUE(pass().endedInTime) << "still running after " << kPassBoundMs << " ms\n"
                                    << context();
    ASSERT_TRUE(WIFEXITED(*pass().status)) << "ended by signal " << WTERMSIG(*pass().status) << "\n"
                                           << context();
    EXPECT_EQ(WEXITSTATUS(*pass().status), 0) << context();
}

TEST_F(UpdaterPass, BoxReceivesUploadDialogueThenClockDialogue) {
    const std::string expected = concatenated(expectedSends(kElementLines, kFrequencyLines));
    const std::string& received = pass().received;
    ASSERT_EQ(received.size(), expected.size()) << "received: " << visible(received) << "\n"
                                                << context();

    const std::size_t clockAt = expected.find('#');
    EXPECT_EQ(visible(received.substr(0, clockAt)), visible(expected.substr(0, clockAt)));
    const std::string clock = received.substr(clockAt, kClockTextSize + 1);
    EXPECT_TRUE(std::regex_match(clock, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d\r)")))
        << visible(clock);
    const std::size_t tailAt = clockAt + kClockTextSize + 1;
    EXPECT_EQ(visible(received.substr(tailAt)), visible(expected.substr(tailAt)));
}

TEST_F(UpdaterPass, ClockTextIsUtcAtTheMomentItIsSent) {
    const std::vector<Send> sends = expectedSends(kElementLines, kFrequencyLines);
    const std::size_t clockAt = concatenated(sends).find('#');
    const std::string& received = pass().received;
    ASSERT_GE(received.size(), clockAt + kClockTextSize) << context();
    std::tm fields{};
    ASSERT_NE(
        strptime(received.substr(clockAt, kClockTextSize).c_str(), "%y/%m/%d %H:%M:%S", &fields),
        nullptr)
        << visible(received.substr(clockAt, kClockTextSize));
    const auto sentAsText = std::chrono::system_clock::from_time_t(timegm(&fields));

    // When the clock text arrived, on the system clock.
    std::optional<SteadyClock::time_point> arrival;
    std::size_t offset = 0;
    for (const PtyBox::Chunk& chunk : pass().chunks) {
        if (!arrival && offset + chunk.bytes.size() > clockAt)
            arrival = chunk.at;
        offset += chunk.bytes.size();
    }
    ASSERT_TRUE(arrival);
    const auto arrivedUtc =
        pass().systemAtEnd - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                 pass().steadyAtEnd - *arrival);
    // The text drops the milliseconds and is read just before it is sent.
    EXPECT_LE(sentAsText, arrivedUtc + 1s);
    EXPECT_GE(sentAsText, arrivedUtc - 3s);
}

// When the first byte of each send arrived at the box.
std::vector<SteadyClock::time_point> sendStarts(const std::vector<Send>& sends,
                                                const std::vector<PtyBox::Chunk>& chunks) {
    std::vector<SteadyClock::time_point> starts;
    std::size_t sendStart = 0;
    std::size_t sendIndex = 0;
    std::size_t chunkStart = 0;
    for (const PtyBox::Chunk& chunk : chunks) {
        const std::size_t chunkEnd = chunkStart + chunk.bytes.size();
        while (sendIndex < sends.size() && sendStart < chunkEnd) {
            starts.push_back(chunk.at);
            sendStart += sends[sendIndex++].bytes.size();
        }
        chunkStart = chunkEnd;
    }
    return starts;
}

TEST_F(UpdaterPass, EveryPauseAtTheBoxLastsItsLengthAndNotMuchMore) {
    const std::vector<Send> sends = expectedSends(kElementLines, kFrequencyLines);
    ASSERT_EQ(pass().received.size(), concatenated(sends).size()) << context();
    const std::vector<SteadyClock::time_point> starts = sendStarts(sends, pass().chunks);
    ASSERT_EQ(starts.size(), sends.size());

    std::chrono::milliseconds nominal{0};
    std::chrono::milliseconds paused{0};
    for (std::size_t i = 0; i + 1 < sends.size(); ++i) {
        SCOPED_TRACE("ms after send " + std::to_string(i) + " (" + visible(sends[i].bytes) + ")");
        const auto gap =
            std::chrono::duration_cast<std::chrono::milliseconds>(starts[i + 1] - starts[i]);
        EXPECT_GE(gap.count(), (sends[i].gapAfter - kTolerance).count());
        if (sends[i].flushesSettings) {
            EXPECT_LE(gap.count(), (sends[i].gapAfter + kFlushAllowance).count());
            continue;
        }
        EXPECT_LE(gap.count(), (sends[i].gapAfter + kLateTolerance).count());
        nominal += sends[i].gapAfter;
        paused += gap;
    }
    EXPECT_LE(paused.count(), (nominal + kDialogueTolerance).count())
        << "ms of gaps without a flush, against " << nominal.count() << " ms of pauses";
}

TEST_F(UpdaterPass, LogFileHoldsThePassInOrder) {
    const fs::path logFile = pass().elementDir / "ZVU.LOG";
    ASSERT_TRUE(fs::is_regular_file(logFile)) << context();
    const std::string log = readFile(logFile);
    ASSERT_TRUE(log.ends_with("\r\n")) << visible(log);
    const std::vector<std::string> lines = splitCrLf(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex(R"(Zenivox Updater Started :\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")))
        << lines[0];
    const std::vector<std::string> rest(lines.begin() + 1, lines.end());
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "Last KeplerFile Uploaded: orbs100n.ele",
                        "Last KeplerFile Found  : orbs101n.ele",
                        "Uploaded new kepler file",
                        "Updating clock Zenivox",
                        std::string(44, '='),
                    }));
}

TEST_F(UpdaterPass, SettingsRecordTheUploadedFileInPlace) {
    const std::string ini = readFile(pass().config->iniPath());
    EXPECT_EQ(visible(ini), visible(passSettingsFile(std::to_string(kPort), "orbs101n.ele",
                                                     pass().elementDir.string() + "/")))
        << context();
}

} // namespace
} // namespace zvu::test
