// Covers: platform/posix/profile_file.cpp, settings/SettingsFile.cpp
// Writers of ZVU.INI killed at random moments: the file must always parse and hold every
// key with a value some writer wrote, and the writer that lives on must lose nothing.
#include "settings/SettingsFile.h"
#include "settings/settings_names.h"
#include "tests/faults/settings_writer_rounds.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;

constexpr int kKills = 200;
// The writers take their orders on standard input and say how far they are on standard output.
const Process::Options kPiped{.inputPipe = true, .outputPipe = true};

// The whole file as the writers leave it: the configuration program's layout, each key once,
// each value one that a writer stores (LastFile also from the killed writers).
const std::regex kWellFormedIni("\\[Settings\\]\r\nCommport=[1-9]\r\n"
                                "Baudrate=(1200|2400|4800|9600|19200)\r\nRom=[01]\r\n"
                                "\\[Options\\]\r\nKepler=[01]\r\nTime=[01]\r\n"
                                "\\[File\\]\r\nLastFile=(conf-[0-9]+|last-[0-9]+-[0-9]+)\r\n"
                                "PathKepler=/keps/[0-9]+/\r\n");

std::string iniOfRound(long n) {
    const RoundValues v = roundValues(n);
    auto flag = [](bool on) { return on ? "1" : "0"; };
    return "[Settings]\r\nCommport=" + v.commport + "\r\nBaudrate=" + v.baudrate +
           "\r\nRom=" + flag(v.rom) + "\r\n[Options]\r\nKepler=" + flag(v.kepler) +
           "\r\nTime=" + flag(v.time) + "\r\n[File]\r\nLastFile=" + v.lastFile +
           "\r\nPathKepler=" + v.pathKepler + "\r\n";
}

TEST(SettingsUnderKill, KilledLastFileWriterNeverCostsAKeyWhileAllKeysAreSaved) {
    TempConfig config;
    Process saver({ZVU_SETTINGS_WRITER, "all"}, kPiped);
    ASSERT_EQ(saver.readLine(30s), "ready");

    std::mt19937 random(20240611); // fixed, so a failure can be replayed
    std::uniform_int_distribution<int> delayUs(0, 8000);
    int lastFileWriterSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        {
            Process updater({ZVU_SETTINGS_WRITER, "lastfile", std::to_string(kill)}, kPiped);
            ASSERT_EQ(updater.readLine(30s), "ready");
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            updater.signal(SIGKILL);
            const std::optional<int> status = updater.waitForStatus(10s);
            ASSERT_TRUE(status) << "a killed writer must end";
            ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
        }
        const std::string ini = readFile(config.iniPath());
        ASSERT_TRUE(std::regex_match(ini, kWellFormedIni)) << ini;
        const std::string lastFile =
            settings::SettingsFile(settings::kFileName)
                .ReadText(settings::kSectionFile, settings::kKeyLastFile, "<missing>");
        lastFileWriterSeen += lastFile.starts_with("last-") ? 1 : 0;
    }
    EXPECT_GT(lastFileWriterSeen, 0) << "the killed writers wrote now and then";

    saver.closeInput();
    const std::optional<std::string> rounds = saver.readLine(30s);
    const std::optional<int> status = saver.waitForStatus(10s);
    ASSERT_TRUE(status) << "the saver ends when its input does";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    ASSERT_TRUE(rounds && rounds->starts_with("rounds ")) << rounds.value_or("<nothing>");
    const long lastRound = std::stol(rounds->substr(7));
    EXPECT_GT(lastRound, 1);
    // The saver's last round is the file, key for key, except that the last killed writer
    // may have stored LastFile after that round did.
    std::string ini = readFile(config.iniPath());
    const std::regex lastKilledWriter("LastFile=last-" + std::to_string(kKills - 1) + "-[0-9]+\r");
    ini = std::regex_replace(ini, lastKilledWriter,
                             "LastFile=" + roundValues(lastRound).lastFile + "\r");
    EXPECT_EQ(ini, iniOfRound(lastRound));
    // A writer killed between making its temporary copy and renaming it leaves the copy;
    // the next write clears it away.
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(config.configDir()))
        entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{"ZVU.INI"}));
}

} // namespace
} // namespace zvu::test
