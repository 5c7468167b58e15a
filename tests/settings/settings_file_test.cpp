// Covers: settings/SettingsFile.cpp
#include "settings/SettingsFile.h"
#include "settings/settings_names.h"
#include "tests/support/emulator.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Checks SettingsFile by the bytes it leaves in a temporary ini file and the values it reads back:
// flag parsing, defaults, key order and the failures that raise SettingsWriteError. The
// concurrency test starts this same binary as two extra processes, which a static initializer
// turns into writers and ends before main. Meanwhile the parent polls their counters, then
// compares the final file with what sectionAfterRounds builds. That text relies on writeRound's
// order of writes, so the two must change together.
extern char** environ;

namespace zvu::settings {
namespace {

using test::readFile;
using test::TempConfig;

constexpr const char* kWriterVariable = "ZVU_SETTINGS_WRITER";
constexpr int kWriterRounds = 250; // two writes a round

// One writer's round: a key of its own that no later write touches, and a counter that
// every round overwrites. A write that lost another's update would lose one of the keys.
void writeRound(const SettingsFile& ini, const std::string& section, int round) {
    ini.WriteText(section, "Key" + std::to_string(round), std::to_string(round));
    ini.WriteText(section, "Last", std::to_string(round));
}

// The concurrent writers are this test binary started again with the variable set: they
// write before gtest and Qt start and never return into them.
const bool writerProcess = [] {
    // Unset in the ordinary test process, which then goes on to run gtest. Otherwise the value
    // names the section this writer fills, so two writers never share a key.
    const char* section = std::getenv(kWriterVariable);
    if (section == nullptr)
        return false;
    try {
        const SettingsFile ini(kFileName);
        for (int round = 0; round < kWriterRounds; ++round)
            writeRound(ini, section, round);
    } catch (...) {
        // An exception leaving a static initializer would call std::terminate; exit code 2 reaches
        // the parent's status check instead. _Exit also skips static destructors and atexit
        // handlers.
        std::_Exit(2);
    }
    std::_Exit(0);
}();

pid_t spawnWriter(const std::string& section) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry)
        env.emplace_back(*entry);
    env.push_back(std::string(kWriterVariable) + "=" + section);
    // Pointers are taken only once env is complete, since a later push_back could move the strings
    // and leave envp dangling.
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = zvu::test::emulated({"/proc/self/exe"});
    std::vector<char*> argv;
    for (std::string& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    return pid;
}

TEST(SettingsFile, FlagsReadAsIntegersWithTheReadersDefault) {
    // Text that doesn't parse shows as a pair that follows the default: "0x" gives false, then
    // true. Parsed text gives the same answer twice, so "-0" is false both times and "2" true.
    // "12345678901" counts as unparsed although it is all digits.
    const struct {
        std::string text;
        bool withFalse; // ReadFlag's result with default false
        bool withTrue;  // and with default true
    } cases[] = {
        {"1", true, true},
        {"2", true, true},
        {"-1", true, true},
        {"+7", true, true},
        {"0x10", true, true},
        {"0X1f", true, true},
        {"$A", true, true},
        {"$ffffffff", true, true},
        {"0", false, false},
        {"-0", false, false},
        {"0x0", false, false},
        {"$0", false, false},
        {"0x", false, true},
        {"yes", false, true},
        {"true", false, true},
        {"1.0", false, true},
        {"1a", false, true},
        {"", false, true},
        {"12345678901", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        TempConfig config;
        config.writeIni("[Options]\r\nKepler=" + c.text + "\r\n");
        const SettingsFile ini(kFileName);
        EXPECT_EQ(ini.ReadFlag(kSectionOptions, kKeyKepler, false), c.withFalse);
        EXPECT_EQ(ini.ReadFlag(kSectionOptions, kKeyKepler, true), c.withTrue);
    }
}

TEST(SettingsFile, AbsentFlagGivesTheDefault) {
    TempConfig config;
    // No ini file exists yet, so the default has to survive a missing file; the second half has
    // the file and section but not the key.
    const SettingsFile ini(kFileName);
    EXPECT_FALSE(ini.ReadFlag(kSectionOptions, kKeyTime, false));
    EXPECT_TRUE(ini.ReadFlag(kSectionOptions, kKeyTime, true));
    config.writeIni("[Options]\r\nKepler=1\r\n");
    EXPECT_FALSE(ini.ReadFlag(kSectionOptions, kKeyTime, false));
    EXPECT_TRUE(ini.ReadFlag(kSectionOptions, kKeyTime, true));
}

TEST(SettingsFile, FirstSaveMakesTheDirectoryAndTheFileInWriteOrder) {
    TempConfig config;
    ASSERT_FALSE(std::filesystem::exists(config.configDir()));
    const auto save = [] {
        const SettingsFile ini(kFileName);
        ini.WriteText(kSectionSettings, kKeyCommport, "2");
        ini.WriteText(kSectionSettings, kKeyBaudrate, "9600");
        ini.WriteFlag(kSectionSettings, kKeyRom, true);
        ini.WriteFlag(kSectionOptions, kKeyKepler, false);
        ini.WriteFlag(kSectionOptions, kKeyTime, true);
        ini.WriteText(kSectionFile, kKeyLastFile, "orbs123n.ele");
        ini.WriteText(kSectionFile, kKeyPathKepler, "/srv/keps/");
    };
    save();
    const std::string expected = "[Settings]\r\nCommport=2\r\nBaudrate=9600\r\nRom=1\r\n"
                                 "[Options]\r\nKepler=0\r\nTime=1\r\n"
                                 "[File]\r\nLastFile=orbs123n.ele\r\nPathKepler=/srv/keps/\r\n";
    EXPECT_EQ(readFile(config.iniPath()), expected);
    // Saving the same values again must replace them in place: appended duplicates or reordered
    // keys would change the bytes.
    save();
    EXPECT_EQ(readFile(config.iniPath()), expected);

    // The default passed to each read differs from the stored value, so a read that missed its key
    // would fail.
    const SettingsFile ini(kFileName);
    EXPECT_EQ(ini.ReadText(kSectionSettings, kKeyBaudrate, "None"), "9600");
    EXPECT_TRUE(ini.ReadFlag(kSectionSettings, kKeyRom, false));
    EXPECT_FALSE(ini.ReadFlag(kSectionOptions, kKeyKepler, true));
    EXPECT_EQ(ini.ReadText(kSectionFile, kKeyPathKepler, "0"), "/srv/keps/");
}

TEST(SettingsFile, FailedWriteRaisesUnableToWrite) {
    const struct {
        const char* name;
        const char* inTheWay; // below the temp root; a trailing / makes a directory
    } cases[] = {
        {"directory where the file should be", "config/zvu/ZVU.INI/"},
        {"file where the config directory should be", "config/zvu"},
        {"file where the config home should be", "config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfig config;
        const std::string way = c.inTheWay;
        if (way.ends_with('/'))
            std::filesystem::create_directories(config.root() / way);
        else
            config.writeFile(way, "x");
        try {
            SettingsFile(kFileName).WriteText(kSectionFile, kKeyLastFile, "orbs123n.ele");
            ADD_FAILURE() << "no SettingsWriteError";
        } catch (const SettingsWriteError& error) {
            EXPECT_STREQ(error.what(), "Unable to write to ZVU.INI");
        }
    }
}

TEST(SettingsFile, RefusedValueRaisesAndLeavesTheFileAsItWas) {
    TempConfig config;
    const std::string bytes = "[File]\r\nLastFile=orbs000n.ele\r\n";
    config.writeIni(bytes);
    const SettingsFile ini(kFileName);
    // The explicit length 3 keeps the NUL inside the last string; without it the constructor would
    // stop after "a" and the case would test ordinary text.
    for (const std::string& value :
         {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)}) {
        EXPECT_THROW(ini.WriteText(kSectionFile, kKeyLastFile, value), SettingsWriteError);
        EXPECT_EQ(readFile(config.iniPath()), bytes);
    }
}

// Round 0 creates Key0 and then Last; later rounds overwrite Last where it stands and append their
// own key after it. With 250 rounds the text runs Key0, Last=249, then Key1 to Key249.
std::string sectionAfterRounds(const std::string& name) {
    std::string text =
        "[" + name + "]\r\nKey0=0\r\nLast=" + std::to_string(kWriterRounds - 1) + "\r\n";
    for (int round = 1; round < kWriterRounds; ++round)
        text += "Key" + std::to_string(round) + "=" + std::to_string(round) + "\r\n";
    return text;
}

TEST(SettingsFile, TwoProcessesWritingAtOnceLoseNothing) {
    TempConfig config;
    const std::vector<std::string> sections = {"Settings", "File"};
    std::vector<pid_t> writers;
    for (const std::string& section : sections)
        writers.push_back(spawnWriter(section));
    ASSERT_EQ(writers.size(), 2u);

    // Meanwhile readers must only ever see whole files: each counter only grows.
    const SettingsFile ini(kFileName);
    // Matches the default passed to ReadText below, so polling before a section's first write is
    // no step back. A read of a half-written file that lacks Last would fall from, say, 17 to -1
    // and be counted.
    std::vector<int> seen(sections.size(), -1);
    int stepsBack = 0;
    std::vector<int> statuses(writers.size(), -1);
    for (std::size_t running = writers.size(); running > 0;) {
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const int now = std::stoi(ini.ReadText(sections[i], "Last", "-1"));
            stepsBack += now < seen[i] ? 1 : 0;
            seen[i] = now;
        }
        for (std::size_t i = 0; i < writers.size(); ++i) {
            // A status of -1 marks a writer not yet reaped; with WNOHANG, waitpid returns 0 and
            // leaves it alone while the writer runs. Testing the mark first avoids waiting again
            // for a pid already reaped.
            if (statuses[i] == -1 && waitpid(writers[i], &statuses[i], WNOHANG) == writers[i])
                --running;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (const int status : statuses)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(stepsBack, 0);

    const std::string bytes = readFile(config.iniPath());
    const std::string a = sectionAfterRounds(sections[0]);
    const std::string b = sectionAfterRounds(sections[1]);
    // Whichever writer saves first puts its section on top, so either order is right.
    EXPECT_TRUE(bytes == a + b || bytes == b + a) << bytes;
}

} // namespace
} // namespace zvu::settings
