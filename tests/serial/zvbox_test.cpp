// The built zvbox as a process: it links its terminal as ports/COM<n>, shows what arrives,
// answers CRs with its prompt and removes the link when told to end.
#include "serial_device.h"
#include "temp_config.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

template <class Condition> bool waitUntil(Condition condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// zvbox with its output in a file; killed at the end if the test has not ended it.
class ZvboxProcess {
public:
    ZvboxProcess(const std::vector<std::string>& args, const fs::path& output) {
        std::vector<std::string> all{ZVBOX_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            m_pid = -1;
    }
    ~ZvboxProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    ZvboxProcess(const ZvboxProcess&) = delete;
    ZvboxProcess& operator=(const ZvboxProcess&) = delete;

    bool started() const { return m_pid > 0; }
    void signal(int number) const { kill(m_pid, number); }
    // The exit status once the process has ended within the bound.
    std::optional<int> waitForExit(std::chrono::milliseconds bound) {
        int status = 0;
        const bool ended =
            waitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, bound);
        if (!ended)
            return std::nullopt;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
};

TEST(ZvboxTest, LinksThePortShowsWhatArrivesAnswersAndCleansUpOnSigterm) {
    TempConfig config;
    const fs::path configDir = config.root() / "elsewhere";
    const fs::path link = configDir / "ports" / "COM3";
    const fs::path ready = config.root() / "ready";
    const fs::path transcript = config.root() / "transcript";
    ZvboxProcess zvbox({"--config-dir", configDir.string(), "--port", "3", "--prompt", "\\r\\n>",
                        "--ready-file", ready.string(), "--transcript", transcript.string()},
                       config.root() / "stdout");
    ASSERT_TRUE(zvbox.started());
    ASSERT_TRUE(waitUntil([&] { return fs::exists(ready); }, 10s));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(ready), fs::read_symlink(link).string() + "\n");

    platform::SerialDevice device;
    ASSERT_TRUE(device.open(link.string(), 9600)) << device.lastError().message();
    ASSERT_EQ(device.write(std::string("AT\r\x1a\0\xff", 6)), 6u);
    std::string answer;
    ASSERT_TRUE(waitUntil(
        [&] {
            char buffer[16];
            answer.append(buffer, device.read(buffer, sizeof buffer).value_or(0));
            return answer.size() >= 3;
        },
        5s));
    EXPECT_EQ(answer, "\r\n>");
    ASSERT_TRUE(
        waitUntil([&] { return readFile(transcript).find("<FF>") != std::string::npos; }, 5s));

    zvbox.signal(SIGTERM);
    EXPECT_EQ(zvbox.waitForExit(10s), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));

    const std::string shown = readFile(transcript);
    EXPECT_NE(shown.find("rx  AT<CR>\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("tx  <CR><LF>>\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rx  <1A><00><FF>\n"), std::string::npos) << shown;
    EXPECT_EQ(readFile(config.root() / "stdout"), shown);
}

TEST(ZvboxTest, EndsByItselfWhenIdleAfterData) {
    TempConfig config;
    const fs::path ready = config.root() / "ready";
    // The default config dir comes from XDG_CONFIG_HOME, which TempConfig points at.
    ZvboxProcess zvbox({"--idle-exit", "0.2", "--ready-file", ready.string()},
                       config.root() / "stdout");
    ASSERT_TRUE(waitUntil([&] { return fs::exists(ready); }, 10s));
    const fs::path link = config.portsDir() / "COM2";
    ASSERT_TRUE(fs::is_symlink(link));
    {
        platform::SerialDevice device;
        ASSERT_TRUE(device.open(link.string(), 9600));
        ASSERT_EQ(device.write("x"), 1u);
    }
    EXPECT_EQ(zvbox.waitForExit(10s), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_NE(readFile(config.root() / "stdout").find("rx  x\n"), std::string::npos);
}

} // namespace
} // namespace zvu::test
