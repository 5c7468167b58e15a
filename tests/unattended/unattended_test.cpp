// The built programs started the way a scheduler starts them: no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM. The updater runs its pass by itself, with the log on
// standard output, the boxes on standard error and the way the pass ended in its exit code;
// the configuration dialog refuses to start.
#include "Unit1.h"
#include "application.h"
#include "box_answerer.h"
#include "pty_box.h"
#include "session.h"
#include "temp_config.h"
#include "test_clock.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <spawn.h>
#include <string>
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

// A built program with standard output and standard error in files; killed at the end if
// it is still running.
class Program {
public:
    Program(const std::string& path, const std::vector<std::string>& environment,
            const fs::path& outputDir)
        : m_stdout(outputDir / "stdout"), m_stderr(outputDir / "stderr") {
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (std::string& variable : env)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = path;
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_stdout.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_stderr.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return m_pid > 0; }
    bool running() {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return true;
        m_pid = -1;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    // The exit status once the program has ended within the bound.
    std::optional<int> waitForExit(std::chrono::milliseconds bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (running()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(10ms);
        }
        return m_status;
    }
    std::string out() const { return readFile(m_stdout); }
    std::string err() const { return readFile(m_stderr); }

private:
    fs::path m_stdout;
    fs::path m_stderr;
    pid_t m_pid = -1;
    std::optional<int> m_status;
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

    void writeIni(const std::string& commport, bool time, bool kepler) {
        config.writeIni("[Settings]\r\nCommport=" + commport +
                        "\r\nBaudrate=9600\r\n[Options]\r\nKepler=" + (kepler ? "1" : "0") +
                        "\r\nTime=" + (time ? "1" : "0") +
                        "\r\n[File]\r\nLastFile=orbs001n.ele\r\nPathKepler=" + elementPath() +
                        "\r\n");
    }
    std::string elementPath() const { return elements.string() + "/"; }

    std::unique_ptr<Program> startUpdater(const std::vector<std::string>& extra = {}) {
        auto program =
            std::make_unique<Program>(ZVUPDATE_PATH, schedulerEnvironment(extra), config.root());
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
    const auto deadline = std::chrono::steady_clock::now() + kPassBound;
    while (updater->out().find("Last KeplerFile Uploaded: ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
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

TEST(ConfigWithoutDisplay, SaysItNeedsADesktopSessionAndEndsWithOne) {
    TempConfig config;
    Program zvuconf(ZVUCONF_PATH, schedulerEnvironment(), config.root());
    ASSERT_TRUE(zvuconf.started());
    EXPECT_EQ(zvuconf.waitForExit(kStartBound), 1);
    EXPECT_EQ(zvuconf.out(), "");
    const std::vector<std::string> lines = splitLines(zvuconf.err(), "\n");
    ASSERT_EQ(lines.size(), 1u) << zvuconf.err();
    EXPECT_NE(lines[0].find("desktop session"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(config.iniPath()));
}

// With a display, nothing of the above changes what a person sees: the "Error" dialog
// waits for its answer and the program then quits with the plain quit request.
TEST(AttendedRun, MissingFrequencyFileIsAPlainQuitAfterTheDialog) {
    ASSERT_FALSE(platform::unattended());
    platform::takeExitRequest();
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
    EXPECT_EQ(platform::takeExitRequest(), 0);
    zvupdate::ResetGlobalsForTest();
}

} // namespace
} // namespace zvu::test
