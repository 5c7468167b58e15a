// The built zvbox as a process: it links its terminal as ports/COM<n>, shows what arrives,
// answers CRs with its prompt and removes the link when told to end.
#include "process_runner.h"
#include "serial_device.h"
#include "temp_config.h"
#include "wait_until.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// zvbox with its output in a file; killed at the end if the test has not ended it.
Process startZvbox(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<std::string> argv{ZVBOX_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return Process(argv, {.outputFile = output});
}

TEST(ZvboxTest, LinksThePortShowsWhatArrivesAnswersAndCleansUpOnSigterm) {
    TempConfig config;
    const fs::path configDir = config.root() / "elsewhere";
    const fs::path link = configDir / "ports" / "COM3";
    const fs::path ready = config.root() / "ready";
    const fs::path transcript = config.root() / "transcript";
    Process zvbox =
        startZvbox({"--config-dir", configDir.string(), "--port", "3", "--prompt", "\\r\\n>",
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
    Process zvbox = startZvbox({"--idle-exit", "0.2", "--ready-file", ready.string()},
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
