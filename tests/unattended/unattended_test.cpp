// Covers: updater/main.cpp, updater/run_updater.cpp, config/main.cpp, vcl/qt/session.cpp
// The built programs started the way a scheduler starts them: no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM, or a display named that nobody runs. The updater runs
// its pass by itself, with the log on standard output, the boxes and hints on standard error
// and the way the pass ended in its exit code; the configuration dialog refuses to start.
// Both answer --help and --version and refuse a wrong argument without doing anything else.
#include "platform/user_hints.h"
#include "tests/support/box_answerer.h"
#include "tests/support/emulator.h"
#include "tests/support/forked_run.h"
#include "tests/support/loop_guard.h"
#include "tests/support/process_runner.h"
#include "tests/support/pty_box.h"
#include "tests/support/temp_config.h"
#include "tests/support/test_clock.h"
#include "tests/support/wait_until.h"
#include "updater/Unit1.h"
#include "vcl/application.h"
#include "vcl/session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kSeparator(44, '=');
// A pass lasts 3 s before it starts, 2.75 s for the clock and 5 s at its end; the bounds
// leave room for a slow, sanitized build, and a pass that waits for a person never meets
// them.
constexpr auto kPassBound = 60s;
constexpr auto kStartBound = 30s;

// The environment of a scheduled run: this one less every sign of a display, in the C
// locale so the start line's separators are known.
std::vector<std::string> schedulerEnvironment(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
            name.rfind("LC_", 0) != 0 && name != "LANG" && name != "LANGUAGE")
            result.push_back(variable);
    }
    result.push_back("LC_ALL=C");
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

// An X display number nobody runs a server on (no socket for it, named or abstract).
std::string deadXDisplay() {
    for (int number = 5987; number < 6087; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!fs::exists(socket) && readFile("/proc/net/unix").find(socket) == std::string::npos)
            return ":" + std::to_string(number);
    }
    return ":5987";
}

// A built program with standard input from /dev/null, standard output and standard error in
// files, started in outputDir; killed at the end if it is still running.
enum class Streams { Separate, Shared };

Process::Options filesIn(const std::vector<std::string>& environment, const fs::path& outputDir,
                         Streams streams) {
    // Relative names (an element path of "0") then stay inside the test's directory.
    return {.environment = environment,
            .directory = outputDir,
            .nullInput = true,
            .outputFile = outputDir / "stdout",
            .errorFile = outputDir / "stderr",
            .errorToOutput = streams == Streams::Shared};
}

std::vector<std::string> commandOf(const std::string& path,
                                   const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

class Program : public Process {
public:
    // Shared: standard error goes into standard output's file, as a unit's both streams go
    // to one journal stream.
    using Streams = zvu::test::Streams;

    Program(const std::string& path, const std::vector<std::string>& environment,
            const fs::path& outputDir, const std::vector<std::string>& arguments = {},
            Streams streams = Streams::Separate)
        : Process(commandOf(path, arguments), filesIn(environment, outputDir, streams)) {}
};

std::vector<std::string> splitLines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size())
        lines.push_back(text.substr(from, at - from));
    if (from < text.size())
        lines.push_back(text.substr(from) + "<no line end>");
    return lines;
}

// A config dir with ZVU.INI and an element directory holding Freq.dat and one element file.
class UnattendedRun : public ::testing::Test {
protected:
    void SetUp() override {
        elements = config.root() / "keps";
        config.writeFile("keps/Freq.dat", "145.800\r\n");
        config.writeFile("keps/orbs123n.ele", "ISS\r\n1 25544U\r\n2 25544\r\n");
    }

    void writeIni(const std::string& commport, bool time, bool kepler,
                  const std::optional<std::string>& pathKepler = std::nullopt) {
        config.writeIni("[Settings]\r\nCommport=" + commport +
                        "\r\nBaudrate=9600\r\n[Options]\r\nKepler=" + (kepler ? "1" : "0") +
                        "\r\nTime=" + (time ? "1" : "0") +
                        "\r\n[File]\r\nLastFile=orbs001n.ele\r\nPathKepler=" +
                        pathKepler.value_or(elementPath()) + "\r\n");
    }
    std::string elementPath() const { return elements.string() + "/"; }

    std::unique_ptr<Program> startUpdater(const std::vector<std::string>& extra = {},
                                          const std::vector<std::string>& arguments = {},
                                          Program::Streams streams = Program::Streams::Separate) {
        auto program = std::make_unique<Program>(ZVUPDATE_PATH, schedulerEnvironment(extra),
                                                 config.root(), arguments, streams);
        EXPECT_TRUE(program->started());
        return program;
    }

    TempConfig config;
    fs::path elements;
};

TEST_F(UnattendedRun, CompletedPassEchoesEachLogLineAsItIsAddedAndEndsWithZero) {
    PtyBox box(config.portsDir(), 3);
    writeIni("3", /*time=*/true, /*kepler=*/false);
    auto updater = startUpdater();

    // The start lines are there seconds before the pass talks to the box and saves its log:
    // written as they are added, not when the program ends.
    waitUntil(
        [&] { return updater->out().find("Last KeplerFile Uploaded: ") != std::string::npos; },
        kPassBound);
    EXPECT_EQ(box.received(), "") << "the start lines came only after the pass";
    EXPECT_FALSE(fs::exists(elements / "ZVU.LOG")) << "the start lines came only at the end";

    EXPECT_EQ(updater->waitForExit(kPassBound), 0) << updater->err();
    const std::vector<std::string> lines = splitLines(updater->out(), "\n");
    ASSERT_EQ(lines.size(), 5u) << updater->out();
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("Zenivox Updater Started :\\d{4}/\\d\\d/"
                                                      "\\d\\d \\d\\d:\\d\\d:\\d\\d")))
        << lines[0];
    EXPECT_EQ(lines[1], "Last KeplerFile Uploaded: orbs001n.ele");
    EXPECT_EQ(lines[2], "Last KeplerFile Found  : orbs123n.ele");
    EXPECT_EQ(lines[3], "Updating clock Zenivox");
    EXPECT_EQ(lines[4], kSeparator);
    // Standard output is the log itself, the one the pass saved.
    EXPECT_EQ(splitLines(readFile(elements / "ZVU.LOG"), "\r\n"), lines);
    EXPECT_EQ(updater->err(), "");

    ASSERT_TRUE(box.waitForTotal(22, 5s)) << box.received();
    EXPECT_TRUE(std::regex_match(box.received(),
                                 std::regex("5\r\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\rQ\r")))
        << box.received();
}

TEST_F(UnattendedRun, WithAPlatformGivenThePassStaysAttendedAndQuiet) {
    PtyBox box(config.portsDir(), 3);
    writeIni("3", /*time=*/true, /*kepler=*/false);
    auto updater = startUpdater({"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(updater->waitForExit(kPassBound), 0) << updater->err();
    EXPECT_EQ(updater->out(), "");
    EXPECT_EQ(splitLines(readFile(elements / "ZVU.LOG"), "\r\n").size(), 5u);
}

TEST_F(UnattendedRun, MissingFrequencyFileWritesTheDialogToStandardErrorAndEndsWithTwo) {
    fs::remove(elements / "Freq.dat");
    writeIni("3", /*time=*/true, /*kepler=*/true);
    auto updater = startUpdater();
    EXPECT_EQ(updater->waitForExit(kPassBound), 2) << updater->err();
    EXPECT_EQ(updater->err(), "Error: Can t Find Freq.dat file in " + elementPath() + "\n");
    const std::vector<std::string> lines = splitLines(updater->out(), "\n");
    ASSERT_EQ(lines.size(), 3u) << updater->out();
    EXPECT_EQ(lines[2], "Freq.Dat file NOT FOUND, Program aborted");
    EXPECT_FALSE(fs::exists(elements / "ZVU.LOG"));
}

TEST_F(UnattendedRun, FailingStepWritesTheErrorBoxToStandardErrorAndEndsWithOne) {
    // Something in the way that stops root too.
    fs::create_directory(elements / "ZVU.LOG");
    writeIni("3", /*time=*/false, /*kepler=*/false);
    auto updater = startUpdater();
    EXPECT_EQ(updater->waitForExit(kPassBound), 1) << updater->err();
    EXPECT_EQ(updater->err(),
              "Zenivox Updater: Cannot create file " + elementPath() + "ZVU.LOG.\n");
    const std::vector<std::string> lines = splitLines(updater->out(), "\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), kSeparator);
}

TEST_F(UnattendedRun, SettingThatIsNoNumberEndsWithOneBeforeAnyPass) {
    writeIni("COM2", /*time=*/true, /*kepler=*/true);
    auto updater = startUpdater();
    EXPECT_EQ(updater->waitForExit(kPassBound), 1) << updater->err();
    EXPECT_EQ(updater->err(), "Zenivox Updater: 'COM2' is not a valid integer value.\n");
    // Only the start line: no pass looked for the frequency file.
    const std::vector<std::string> lines = splitLines(updater->out(), "\n");
    ASSERT_EQ(lines.size(), 1u) << updater->out();
    EXPECT_EQ(lines[0].rfind("Zenivox Updater Started :", 0), 0u) << lines[0];
}

TEST_F(UnattendedRun, DisplayNobodyRunsAndQtOptionsStillGiveAnUnattendedPass) {
    PtyBox box(config.portsDir(), 3);
    writeIni("3", /*time=*/true, /*kepler=*/false);
    // cron with DISPLAY=:0 while nobody is logged in: Qt would abort on it.
    auto updater = startUpdater({"DISPLAY=" + deadXDisplay()}, {"-reverse", "-style", "fusion"});
    EXPECT_EQ(updater->waitForExit(kPassBound), 0) << updater->err();
    EXPECT_EQ(updater->err(), "");
    const std::vector<std::string> lines = splitLines(updater->out(), "\n");
    ASSERT_EQ(lines.size(), 5u) << updater->out();
    EXPECT_EQ(lines[3], "Updating clock Zenivox");
    EXPECT_TRUE(box.waitForTotal(22, 5s)) << box.received();
}

TEST_F(UnattendedRun, PortThatCannotOpenEndsWithThreeAndNamesItsDevice) {
    fs::create_directories(config.portsDir());
    fs::create_symlink("/nonexistent/ttyUSB9", config.portsDir() / "COM3");
    writeIni("3", /*time=*/true, /*kepler=*/true);
    auto updater = startUpdater();
    EXPECT_EQ(updater->waitForExit(kPassBound), 3) << updater->err();
    // Both device steps fail, each with its line, where COM3 led and what this computer has
    // plugged in instead (its own /dev/serial/by-id/; the wording has a test of its own).
    const std::string failure =
        "Error opening COM3: No such file or directory\n"
        "zvupdate: hint: COM3 is " +
        (config.portsDir() / "COM3").string() +
        " -> /nonexistent/ttyUSB9\nzvupdate: hint: " + platform::availablePortsHint(3) + "\n";
    EXPECT_EQ(updater->err(), failure + failure);
    // The log is that of a completed pass; the hints are not in it.
    const std::vector<std::string> log = splitLines(readFile(elements / "ZVU.LOG"), "\r\n");
    ASSERT_EQ(log.size(), 8u) << readFile(elements / "ZVU.LOG");
    EXPECT_EQ(log[4], "Error opening COM3: No such file or directory");
    EXPECT_EQ(log[7], kSeparator);
    EXPECT_EQ(splitLines(updater->out(), "\n"), log);
}

TEST_F(UnattendedRun, LineThatFailsDuringTheDialogueEndsWithThree) {
    auto box = std::make_unique<PtyBox>(config.portsDir(), 3);
    writeIni("3", /*time=*/true, /*kepler=*/false);
    auto updater = startUpdater();
    // The clock's first key has arrived; the far end vanishes before the next one.
    ASSERT_TRUE(box->waitForTotal(1, kPassBound)) << updater->err();
    box->closeMaster();
    EXPECT_EQ(updater->waitForExit(kPassBound), 3) << updater->err();
    const std::vector<std::string> errors = splitLines(updater->err(), "\n");
    ASSERT_EQ(errors.size(), 1u) << updater->err();
    EXPECT_EQ(errors[0].rfind("Error writing to COM3: ", 0), 0u) << errors[0];
    const std::vector<std::string> log = splitLines(readFile(elements / "ZVU.LOG"), "\r\n");
    ASSERT_EQ(log.size(), 6u) << readFile(elements / "ZVU.LOG");
    EXPECT_EQ(log[4], errors[0]);
}

// The terminal's exclusive flag as another opener of the line reads it (root's open passes
// it); nothing under qemu-user, which does not emulate TIOCGEXCL.
std::optional<bool> exclusiveFlag(const std::string& slave) {
    const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int flag = -1;
    int got = -1;
    if (fd >= 0) {
        got = ioctl(fd, TIOCGEXCL, &flag);
        ::close(fd);
    }
    if (got != 0 && underEmulator())
        return std::nullopt;
    return flag != 0;
}

// What an ordinary account meets when it opens the line now: "" when it may.
std::string ordinaryUsersOpen(const std::string& slave) {
    const auto open = [&] {
        const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        const std::string error = fd < 0 ? std::strerror(errno) : "";
        if (fd >= 0)
            ::close(fd);
        return error;
    };
    if (::getuid() != 0)
        return open();
    handToUnprivileged(slave); // the terminal's mode is not what is tested
    ForkedResult result = runForked(
        [&](Report& report) {
            becomeUnprivileged();
            report["error"] = open();
        },
        std::chrono::duration_cast<std::chrono::seconds>(kStartBound));
    return result.ended ? result.report["error"] : "the open did not end";
}

// Ctrl-C, systemctl stop or a closed terminal in the middle of an upload: the port is
// released as an orderly close releases it, so the next pass (anyone's) can open it while
// the box, as terminal programs do, keeps the line open.
TEST_F(UnattendedRun, StopSignalDuringTheUploadReleasesThePortAndEndsByTheSignal) {
    const struct {
        int signalNumber;
        int exitCode;
        std::vector<std::string> environment;
    } cases[] = {
        {SIGTERM, 143, {}},
        {SIGINT, 130, {"QT_QPA_PLATFORM=offscreen"}}, // with a display
        {SIGHUP, 129, {}},
    };
    writeIni("3", /*time=*/true, /*kepler=*/true);
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signalNumber));
        PtyBox box(config.portsDir(), 3);
        auto updater = startUpdater(c.environment);
        // "Q\r", then a second's pause: the port is open and held exclusively.
        ASSERT_TRUE(box.waitForTotal(2, kPassBound)) << updater->err();
        const bool flagReadable = exclusiveFlag(box.slavePath()).has_value();
        if (flagReadable) {
            ASSERT_TRUE(*exclusiveFlag(box.slavePath()));
        } else {
            noteLeftOutUnderEmulator("the exclusive flag read back (an ordinary user's open "
                                     "still meets it)",
                                     "qemu-user does not emulate TIOCGEXCL");
        }
        EXPECT_NE(ordinaryUsersOpen(box.slavePath()), "") << "the port was not held exclusively";
        updater->signal(c.signalNumber);
        EXPECT_EQ(updater->waitForExit(kStartBound), c.exitCode) << updater->err();
        if (flagReadable) {
            EXPECT_FALSE(*exclusiveFlag(box.slavePath()));
        }
        EXPECT_EQ(ordinaryUsersOpen(box.slavePath()), "");
    }
}

// The options of a scheduled run: --unattended makes one with or without a display, and a
// platform that cannot start (Wayland without a compositor, as /etc/environment may give
// cron) makes one instead of aborting.
TEST_F(UnattendedRun, UnattendedOptionAndDisplaysThatCannotStartGiveAnUnattendedRun) {
    fs::remove(elements / "Freq.dat");
    writeIni("3", /*time=*/true, /*kepler=*/true);
    const std::string runtimeDir = "XDG_RUNTIME_DIR=" + config.root().string();
    const struct {
        const char* what;
        std::vector<std::string> environment;
        std::vector<std::string> arguments;
    } cases[] = {
        {"--unattended with a platform", {"QT_QPA_PLATFORM=offscreen"}, {"--unattended"}},
        {"--unattended with a display nobody runs",
         {"DISPLAY=" + deadXDisplay()},
         {"--unattended"}},
        {"Wayland without a compositor", {"QT_QPA_PLATFORM=wayland", runtimeDir}, {}},
        {"Wayland's EGL platform without a compositor",
         {"QT_QPA_PLATFORM=wayland-egl", runtimeDir},
         {}},
        {"xcb without a server", {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + deadXDisplay()}, {}},
        {"-platform wayland without a compositor", {runtimeDir}, {"-platform", "wayland"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto updater = startUpdater(c.environment, c.arguments);
        EXPECT_EQ(updater->waitForExit(kPassBound), 2) << updater->err();
        EXPECT_EQ(updater->err(), "Error: Can t Find Freq.dat file in " + elementPath() + "\n");
        const std::vector<std::string> lines = splitLines(updater->out(), "\n");
        ASSERT_EQ(lines.size(), 3u) << updater->out();
        EXPECT_EQ(lines[2], "Freq.Dat file NOT FOUND, Program aborted");
    }
}

// With a display too, a script or a scheduler learns from the exit code that the box got
// nothing; the person at the screen has the log.
TEST_F(UnattendedRun, WithADisplayAPortThatCannotOpenStillEndsWithThree) {
    fs::create_directories(config.portsDir());
    fs::create_symlink("/nonexistent/ttyUSB9", config.portsDir() / "COM3");
    writeIni("3", /*time=*/true, /*kepler=*/true);
    auto updater = startUpdater({"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(updater->waitForExit(kPassBound), 3) << updater->err();
    // No log and no error lines there (Qt's own notes of the offscreen platform may be).
    EXPECT_EQ(updater->out(), "");
    EXPECT_EQ(updater->err().find("COM3"), std::string::npos) << updater->err();
    const std::vector<std::string> log = splitLines(readFile(elements / "ZVU.LOG"), "\r\n");
    ASSERT_EQ(log.size(), 8u) << readFile(elements / "ZVU.LOG");
    EXPECT_EQ(log[4], "Error opening COM3: No such file or directory");
}

// A systemd unit's standard output and error are one stream to the journal, which
// JOURNAL_STREAM names: each line once, with the priority journalctl -p selects by. A
// stream that is not the one named (redirected by the unit's command) stays plain.
TEST_F(UnattendedRun, UnderSystemdEachLineReachesTheJournalOnceWithItsPriority) {
    fs::create_directories(config.portsDir());
    fs::create_symlink("/nonexistent/ttyUSB9", config.portsDir() / "COM3");
    writeIni("3", /*time=*/true, /*kepler=*/true);
    const fs::path stream = config.root() / "stdout";
    config.writeFile("stdout", "");
    struct stat info {};
    ASSERT_EQ(::stat(stream.c_str(), &info), 0);
    const std::string journal = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    const std::string failure = "Error opening COM3: No such file or directory";
    const std::string hint = "zvupdate: hint: COM3 is " + (config.portsDir() / "COM3").string() +
                             " -> /nonexistent/ttyUSB9";
    const std::string adapters = "zvupdate: hint: " + platform::availablePortsHint(3);
    const struct {
        const char* what;
        std::string journalStream;
        std::vector<std::string> tail; // the lines after the start line
    } cases[] = {
        {"the journal's stream",
         journal,
         {"<6>Last KeplerFile Uploaded: orbs001n.ele", "<6>Last KeplerFile Found  : orbs123n.ele",
          "<6>Uploaded new kepler file", "<3>" + failure, "<4>" + hint, "<4>" + adapters,
          "<6>Updating clock Zenivox", "<3>" + failure, "<4>" + hint, "<4>" + adapters,
          "<6>" + kSeparator}},
        {"another stream",
         "1:1",
         {"Last KeplerFile Uploaded: orbs001n.ele", "Last KeplerFile Found  : orbs123n.ele",
          "Uploaded new kepler file", failure, failure, hint, adapters, "Updating clock Zenivox",
          failure, failure, hint, adapters, kSeparator}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto updater =
            startUpdater({"JOURNAL_STREAM=" + c.journalStream}, {}, Program::Streams::Shared);
        EXPECT_EQ(updater->waitForExit(kPassBound), 3);
        std::vector<std::string> lines = splitLines(updater->out(), "\n");
        ASSERT_FALSE(lines.empty());
        const std::string startPriority = c.journalStream == journal ? "<6>" : "";
        EXPECT_EQ(lines[0].rfind(startPriority + "Zenivox Updater Started :", 0), 0u) << lines[0];
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.tail);
    }
}

// Where the fixed texts say too little for someone new, one hint line follows them.
TEST_F(UnattendedRun, HintsFollowTheTextsThatLeaveAUserGuessing) {
    const std::string noSlash = elements.string();
    const std::string missing = (config.root() / "nokeps").string() + "/";
    const struct {
        const char* what;
        std::optional<std::string> pathKepler; // nothing: no settings file at all
        int exitCode;
        std::string err;
    } cases[] = {
        {"no settings file", std::nullopt, 2,
         "zvupdate: hint: there is no settings file " + config.iniPath().string() +
             " yet: make it with zvuconf\nError: Can t Find Freq.dat file in 0\n"},
        {"no trailing slash", noSlash, 2,
         "Error: Can t Find Freq.dat file in " + noSlash + "\nzvupdate: hint: PathKepler " +
             noSlash +
             " is a directory but lacks its trailing '/': file names are appended to it "
             "directly\n"},
        {"no such directory", missing, 2,
         "Error: Can t Find Freq.dat file in " + missing +
             "\nzvupdate: hint: the element directory " + missing + " does not exist\n"},
        {"an I/O error", elementPath(), 1,
         "Zenivox Updater: File access denied.\nzvupdate: hint: the file was " + elementPath() +
             "ZVU.ele\n"},
    };
    // Staging cannot write ZVU.ele where a directory stands, not even as root.
    fs::create_directory(elements / "ZVU.ele");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(config.iniPath());
        if (c.pathKepler)
            writeIni("3", /*time=*/false, /*kepler=*/false, c.pathKepler);
        auto updater = startUpdater();
        EXPECT_EQ(updater->waitForExit(kPassBound), c.exitCode) << updater->err();
        EXPECT_EQ(updater->err(), c.err);
        EXPECT_EQ(updater->out().find("hint"), std::string::npos) << updater->out();
    }
}

// A port the user may not open: the group that may, and that joining it counts only after
// a new login (for a timer, once the user's service manager has restarted).
TEST_F(UnattendedRun, PortTheUserMayNotOpenHintsAtItsGroupAndANewLogin) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root, to run the updater as an account the terminal's mode stops";
    PtyBox box(config.portsDir(), 3);
    // As a serial adapter's device: root's and its group's only. The group is not dialout,
    // the name the hint falls back on, nor its owner's group (root's).
    const ::group* devices = ::getgrnam("uucp");
    ASSERT_NE(devices, nullptr);
    ASSERT_NE(devices->gr_gid, 0u);
    ASSERT_EQ(::chown(box.slavePath().c_str(), 0, devices->gr_gid), 0);
    fs::permissions(box.slavePath(), fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::group_write);
    writeIni("3", /*time=*/true, /*kepler=*/false);
    for (const auto& entry : fs::recursive_directory_iterator(config.root()))
        if (!entry.is_symlink()) // the port's link leads to the terminal
            handToUnprivileged(entry.path());
    handToUnprivileged(config.root());
    Program updater("/usr/bin/setpriv", schedulerEnvironment(), config.root(),
                    {"--reuid=65534", "--regid=65534", "--clear-groups", ZVUPDATE_PATH});
    ASSERT_TRUE(updater.started());
    EXPECT_EQ(updater.waitForExit(kPassBound), 3) << updater.err();
    const std::vector<std::string> err = splitLines(updater.err(), "\n");
    ASSERT_EQ(err.size(), 3u) << updater.err();
    EXPECT_EQ(err[0], "Error opening COM3: Permission denied");
    EXPECT_EQ(err[1],
              "zvupdate: hint: COM3 is " + box.linkPath().string() + " -> " + box.slavePath());
    EXPECT_EQ(err[2].rfind("zvupdate: hint: members of the group uucp may use " +
                               box.linkPath().string() + ": 'sudo usermod -aG uucp $USER'",
                           0),
              0u)
        << err[2];
    for (const char* says : {"log in again", "service manager"})
        EXPECT_NE(err[2].find(says), std::string::npos) << err[2];
}

// The upload went through but cannot be recorded: where the settings file is and what the
// system said, beside the box's bare "Unable to write to ZVU.INI.".
TEST_F(UnattendedRun, SettingsThatCannotBeWrittenHintAtTheFileAndTheReason) {
    PtyBox box(config.portsDir(), 3);
    writeIni("3", /*time=*/false, /*kepler=*/true);
    auto updater = startUpdater();
    // The upload's last "Q\r" has gone out; the record follows a 4 s pause.
    const auto deadline = std::chrono::steady_clock::now() + kPassBound;
    const auto uploaded = [&] {
        const std::string got = box.received();
        return std::count(got.begin(), got.end(), '\x1a') == 2 && got.ends_with("Q\r");
    };
    while (!uploaded() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(uploaded()) << box.received();
    // A directory in its place stops root too.
    fs::remove(config.iniPath());
    fs::create_directory(config.iniPath());
    EXPECT_EQ(updater->waitForExit(kPassBound), 1) << updater->err();
    const std::vector<std::string> err = splitLines(updater->err(), "\n");
    ASSERT_EQ(err.size(), 2u) << updater->err();
    EXPECT_EQ(err[0], "Zenivox Updater: Unable to write to ZVU.INI.");
    const std::string hint = "zvupdate: hint: the settings file was " + config.iniPath().string();
    EXPECT_EQ(err[1].rfind(hint + " (", 0), 0u) << err[1];
    EXPECT_TRUE(err[1].ends_with(")")) << err[1];
    EXPECT_GT(err[1].size(), hint.size() + 3) << "with the system's reason";
}

TEST(CommandLineOfBothPrograms, QuestionsAndMistakesAnswerAndTouchNothing) {
    TempConfig config;
    PtyBox box(config.portsDir(), 3);
    const std::string ini = "[Settings]\r\nCommport=3\r\nBaudrate=9600\r\n[Options]\r\nTime=1\r\n";
    config.writeIni(ini);
    const std::string updater = ZVUPDATE_PATH;
    const std::string zvuconf = ZVUCONF_PATH;
    const struct {
        std::string program;
        std::vector<std::string> arguments;
        int exitCode;
        std::string outStart; // what standard output starts with
        std::string err;
    } cases[] = {
        {updater, {"--help"}, 0, "Usage: zvupdate [--unattended] [--help | --version]\n", ""},
        {updater, {"--unattended", "--version"}, 0, "zvupdate (zvu) ", ""},
        {updater, {"--version"}, 0, "zvupdate (zvu) ", ""},
        {updater,
         {"--bogus"},
         64,
         "",
         "zvupdate: unknown option '--bogus'\nTry 'zvupdate --help' for more information.\n"},
        {updater,
         {"-platform", "offscreen", "now"},
         64,
         "",
         "zvupdate: unknown option 'now'\nTry 'zvupdate --help' for more information.\n"},
        {zvuconf, {"--help"}, 0, "Usage: zvuconf [--help | --version]\n", ""},
        {zvuconf, {"--version"}, 0, "zvuconf (zvu) ", ""},
        {zvuconf,
         {"--unattended"},
         64,
         "",
         "zvuconf: unknown option '--unattended'\nTry 'zvuconf --help' for more "
         "information.\n"},
        {zvuconf,
         {"-h"},
         64,
         "",
         "zvuconf: unknown option '-h'\nTry 'zvuconf --help' for more information.\n"},
    };
    // Neither a missing nor a dead display matters to them.
    for (const std::string& display : {std::string(), "DISPLAY=" + deadXDisplay()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.program + " " + c.arguments[0] + " " + display);
            std::vector<std::string> extra;
            if (!display.empty())
                extra.push_back(display);
            Program program(c.program, schedulerEnvironment(extra), config.root(), c.arguments);
            ASSERT_TRUE(program.started());
            EXPECT_EQ(program.waitForExit(kStartBound), c.exitCode) << program.err();
            EXPECT_EQ(program.out().substr(0, c.outStart.size()), c.outStart) << program.out();
            if (c.outStart.empty()) {
                EXPECT_EQ(program.out(), "");
            }
            EXPECT_EQ(program.err(), c.err);
        }
    }
    const auto helpOf = [&](const std::string& program) {
        Program run(program, schedulerEnvironment(), config.root(), {"--help"});
        run.waitForExit(kStartBound);
        return run.out();
    };
    const std::string help = helpOf(updater);
    EXPECT_NE(help.find("Settings: " + config.iniPath().string() + "\n"), std::string::npos)
        << help;
    EXPECT_NE(help.find("man zvupdate"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  --unattended  "), std::string::npos) << help;
    for (const char* code : {"  0 ", "  1 ", "  2 ", "  3 ", "  64 ", "130", "143"})
        EXPECT_NE(help.find(code), std::string::npos) << code;
    // A terminal of 80 columns shows every line whole (the settings path is the user's).
    for (const std::string& text : {help, helpOf(zvuconf)}) {
        for (const std::string& line : splitLines(text, "\n")) {
            if (line.rfind("Settings: ", 0) != 0) {
                EXPECT_LE(line.size(), 79u) << line;
            }
        }
    }
    // No pass, no port, no settings written.
    EXPECT_EQ(box.received(), "");
    EXPECT_EQ(readFile(config.iniPath()), ini);
}

TEST(ConfigWithoutDisplay, SaysItNeedsADesktopSessionAndEndsWithOne) {
    const std::string deadX = deadXDisplay();
    const struct {
        std::vector<std::string> environment;
        const char* says;
    } cases[] = {
        {{}, "(neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {{"DISPLAY=" + deadX}, "(cannot open the display "},
        {{"WAYLAND_DISPLAY=zvu-test-nobody-here", "XDG_RUNTIME_DIR=/tmp"},
         "(cannot open the display zvu-test-nobody-here)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        TempConfig config;
        Program zvuconf(ZVUCONF_PATH, schedulerEnvironment(c.environment), config.root());
        ASSERT_TRUE(zvuconf.started());
        EXPECT_EQ(zvuconf.waitForExit(kStartBound), 1);
        EXPECT_EQ(zvuconf.out(), "");
        const std::vector<std::string> lines = splitLines(zvuconf.err(), "\n");
        ASSERT_EQ(lines.size(), 1u) << zvuconf.err();
        EXPECT_EQ(lines[0].rfind("zvuconf: needs a desktop session ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(config.iniPath()));
    }
}

// With a display, nothing of the above changes what a person sees: the "Error" dialog
// waits for its answer, and the program then ends with the code a scheduler would get.
TEST(AttendedRun, MissingFrequencyFileEndsWithTwoAfterTheDialog) {
    ASSERT_FALSE(vcl::unattended());
    vcl::takeExitRequest();
    TempConfig config;
    zvupdate::ResetGlobalsForTest();
    TestClock clock;
    zvupdate::TForm1 form(clock, zvupdate::TForm1::TimerStart::Stopped);
    zvupdate::ElementPath = (config.root() / "empty").string() + "/";

    BoxAnswerer answerer;
    answerer.queue(QStringLiteral("&Abort"));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(form.CheckFrequencyFile());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].caption, "Error");
    EXPECT_EQ(vcl::takeExitRequest(), 2);
    zvupdate::ResetGlobalsForTest();
}

// Timer1 fires inside the start-up error box's own loop (a setting that is no number), so
// the whole pass runs before the message loop starts. Its quit request must still end the
// program, as soon as the box is answered.
TEST(AttendedRun, PassInsideTheStartUpBoxEndsTheProgramOnceTheBoxIsAnswered) {
    for (const bool frequencyFile : {false, true}) {
        SCOPED_TRACE(frequencyFile ? "completed pass" : "Freq.dat missing");
        ASSERT_FALSE(vcl::unattended());
        vcl::setApplicationTitle("Zenivox Updater");
        vcl::takeExitRequest();
        TempConfig config;
        config.writeIni("[Settings]\r\nCommport=COM2\r\n");
        // With Commport failed, the element path stays empty: the current directory.
        const fs::path savedDirectory = fs::current_path();
        fs::current_path(config.root());
        if (frequencyFile)
            config.writeFile("Freq.dat", "145.800\r\n");
        zvupdate::ResetGlobalsForTest();
        TestClock clock;

        std::vector<std::string> answered;
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        QTimer person;
        QObject::connect(&person, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            const std::string caption = box->windowTitle().toStdString();
            // The start-up box stays open until the pass inside it has asked to quit.
            if (caption != "Error" && !vcl::requestedExitCode() &&
                std::chrono::steady_clock::now() < giveUp)
                return;
            answered.push_back(caption);
            box->buttons().front()->click();
        });
        person.start(10);
        {
            zvupdate::TForm1 form(clock); // Timer1 running, as the program starts it
            person.stop();
            // A coarse timer would start the pass up to 150 ms early or late.
            EXPECT_EQ(form.Timer1->timerType(), Qt::PreciseTimer);
            EXPECT_EQ(answered.back(), "Zenivox Updater");
            EXPECT_EQ(answered.size(), frequencyFile ? 1u : 2u);
            EXPECT_EQ(vcl::requestedExitCode(), frequencyFile ? 0 : 2);
            EXPECT_EQ(fs::exists(config.root() / "ZVU.LOG"), frequencyFile);

            // The program entry's loop then ends at once, without the window being shown.
            const LoopGuard guard;
            EXPECT_EQ(vcl::runMessageLoop(), frequencyFile ? 0 : 2);
            EXPECT_FALSE(guard.fired());
            EXPECT_FALSE(form.isVisible());
        }
        fs::current_path(savedDirectory);
        zvupdate::ResetGlobalsForTest();
    }
}

// The person closes the start-up box while the pass inside it still runs (in its last
// pause), the way a window manager closes it: the pass's quit, which comes only later, must
// still end the program once both are done.
TEST(AttendedRun, StartUpBoxClosedDuringThePassStillLetsItsQuitEndTheProgram) {
    const struct {
        const char* what;
        bool taken; // the close comes in while the pause takes events (else between them)
    } cases[] = {{"in a pause", true}, {"between two of its turns", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vcl::setApplicationTitle("Zenivox Updater");
        vcl::takeExitRequest();
        TempConfig config;
        config.writeIni("[Settings]\r\nCommport=COM2\r\n");
        const fs::path savedDirectory = fs::current_path();
        fs::current_path(config.root());
        config.writeFile("Freq.dat", "145.800\r\n");
        zvupdate::ResetGlobalsForTest();
        TestClock clock;
        bool closed = false;
        bool quitBeforeClose = false;
        clock.onSleep = [&](std::uint32_t ms) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (ms != 5000 || box == nullptr || closed)
                return;
            closed = true;
            quitBeforeClose = vcl::requestedExitCode().has_value();
            if (c.taken) {
                QMetaObject::invokeMethod(
                    box, [box] { box->windowHandle()->close(); }, Qt::QueuedConnection);
                vcl::processMessages();
            } else {
                box->windowHandle()->close();
            }
        };
        // Should the box outlive the pass, it is answered (and the test fails) after a bound.
        QTimer rescue;
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        bool rescued = false;
        QObject::connect(&rescue, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && std::chrono::steady_clock::now() >= giveUp) {
                rescued = true;
                box->buttons().front()->click();
            }
        });
        rescue.start(10);
        {
            zvupdate::TForm1 form(clock);
            rescue.stop();
            EXPECT_TRUE(closed);
            EXPECT_FALSE(quitBeforeClose);
            EXPECT_FALSE(rescued) << "the box stayed after its close";
            EXPECT_TRUE(fs::exists(config.root() / "ZVU.LOG"));
            EXPECT_EQ(vcl::requestedExitCode(), 0);
            const LoopGuard guard;
            EXPECT_EQ(vcl::runMessageLoop(), 0);
            EXPECT_FALSE(guard.fired());
            EXPECT_FALSE(form.isVisible());
        }
        fs::current_path(savedDirectory);
        zvupdate::ResetGlobalsForTest();
    }
}

} // namespace
} // namespace zvu::test
