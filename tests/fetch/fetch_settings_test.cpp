// Covers: fetch/fetch_settings.cpp, fetch/fetch_command_line.cpp
// [Fetch] of ZVU.INI and the command line that replaces parts of it.
#include "command_line.h"
#include "fetch_command_line.h"
#include "fetch_settings.h"
#include "temp_config.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace zvu::test {
namespace {

using fetch::FetchCommandLine;
using Strings = std::vector<std::string>;

TEST(FetchSettings, SourcesInOrderUpToTheFirstMissingNumber) {
    TempConfig config;
    config.writeIni("[File]\r\nPathKepler=/data/keps/\r\n[Fetch]\r\nSource2=http://b/\r\n"
                    "Source1= http://a/ \r\nSource4=http://d/\r\nSatellites= 7530 , A1234\r\n"
                    "Keep=3\r\n");
    const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
    EXPECT_EQ(settings.elementPath, "/data/keps/");
    EXPECT_EQ(settings.sources, (Strings{"http://a/", "http://b/"}));
    EXPECT_EQ(settings.satellites.catalogues, (Strings{"7530", "A1234"}));
    EXPECT_EQ(settings.keep, 3);
    EXPECT_TRUE(settings.warnings.empty());
}

TEST(FetchSettings, DefaultsWithoutAFetchSection) {
    TempConfig config;
    const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
    EXPECT_EQ(settings.elementPath, "0");
    EXPECT_EQ(settings.sources, Strings{fetch::kDefaultSource});
    EXPECT_EQ(settings.satellites.catalogues, std::nullopt);
    EXPECT_EQ(settings.keep, 7);
}

TEST(FetchSettings, ABadKeepWarnsAndKeepsSeven) {
    for (const char* keep : {"0", "-2", "many", "3x"}) {
        SCOPED_TRACE(keep);
        TempConfig config;
        config.writeIni(std::string("[Fetch]\r\nKeep=") + keep + "\r\n");
        const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
        EXPECT_EQ(settings.keep, 7);
        ASSERT_EQ(settings.warnings.size(), 1u);
        EXPECT_NE(settings.warnings[0].find(std::string("Keep=") + keep), std::string::npos);
    }
}

TEST(SatelliteList, ParsesOrNamesTheBadItem) {
    EXPECT_EQ(fetch::parseSatelliteList("").catalogues, std::nullopt);
    EXPECT_EQ(fetch::parseSatelliteList("  ").catalogues, std::nullopt);
    EXPECT_EQ(fetch::parseSatelliteList("07530,14781 ,  A1234").catalogues,
              (Strings{"7530", "14781", "A1234"}));
    for (const char* bad : {"7530,,14781", "7530,", "ISS", "123456", "7530;14781"}) {
        const fetch::SatelliteList list = fetch::parseSatelliteList(bad);
        EXPECT_EQ(list.catalogues, std::nullopt) << bad;
        EXPECT_TRUE(list.error.has_value()) << bad;
    }
    EXPECT_EQ(fetch::parseSatelliteList("7530, ISS").error, "'ISS' is not a catalogue number");
}

platform::CommandLine parse(const Strings& arguments) {
    std::vector<const char*> argv{"zvufetch"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return platform::parseCommandLine(static_cast<int>(argv.size()), argv.data(),
                                      fetch::fetchUsage());
}

std::optional<platform::CommandLineAnswer> answer(const Strings& arguments) {
    return platform::commandLineAnswer(parse(arguments), fetch::fetchUsage());
}

TEST(FetchCommandLine, TakesItsOptions) {
    const platform::CommandLine given =
        parse({"--source", "http://a/", "--force", "--source=http://b/", "--satellites", "1",
               "--satellites", "7530, 14781", "--dry-run"});
    EXPECT_EQ(given.request, platform::CommandLine::Request::Run);
    const FetchCommandLine line = fetch::fetchRun(given);
    EXPECT_EQ(line.sources, (Strings{"http://a/", "http://b/"}));
    EXPECT_TRUE(line.satellitesGiven);
    EXPECT_EQ(line.satellites, (Strings{"7530", "14781"}));
    EXPECT_TRUE(line.force);
    EXPECT_TRUE(line.dryRun);
    const FetchCommandLine every = fetch::fetchRun(parse({"--satellites="}));
    EXPECT_EQ(every.satellites, std::nullopt) << "empty: every set";
    EXPECT_TRUE(every.satellitesGiven);
    EXPECT_FALSE(fetch::fetchRun(parse({})).satellitesGiven);
}

TEST(FetchCommandLine, RefusesWithOneLineAndAPointerToHelp) {
    struct Case {
        Strings arguments;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "zvufetch: unknown option '--bogus'"},
        {{"file.txt"}, "zvufetch: unexpected argument 'file.txt'"},
        {{"--source"}, "zvufetch: option '--source' needs a value"},
        {{"--source="}, "zvufetch: option '--source' needs a URL"},
        {{"--satellites", "7530,x"}, "zvufetch: --satellites: 'x' is not a catalogue number"},
        {{"/?"}, "zvufetch: unexpected argument '/?'"},
        // The first refusal decides, before a later question.
        {{"--source=", "--help"}, "zvufetch: option '--source' needs a URL"},
        {{"--force=1"}, "zvufetch: unknown option '--force=1'"},
    };
    for (const Case& c : cases) {
        const auto refusal = answer(c.arguments);
        ASSERT_TRUE(refusal.has_value()) << c.line;
        EXPECT_TRUE(refusal->isError);
        EXPECT_EQ(refusal->exitCode, 64);
        EXPECT_EQ(refusal->text,
                  std::string(c.line) + "\nTry 'zvufetch --help' for more information.\n");
    }
}

TEST(FetchCommandLine, HelpFitsSeventyNineColumns) {
    for (const Strings& arguments : {Strings{"--help"}, Strings{"--force", "--help", "--bogus"}}) {
        const auto help = answer(arguments);
        ASSERT_TRUE(help.has_value());
        EXPECT_FALSE(help->isError);
        EXPECT_EQ(help->exitCode, 0);
        std::istringstream lines(help->text);
        for (std::string text; std::getline(lines, text);)
            EXPECT_LE(text.size(), 79u) << text;
        EXPECT_NE(help->text.find("ZVU_FETCH_CA_FILE"), std::string::npos);
        EXPECT_NE(help->text.find("\n  --satellites LIST keep only"), std::string::npos)
            << help->text;
        EXPECT_NE(help->text.find("\n  4   the sources answered"), std::string::npos);
    }
    EXPECT_EQ(answer({"--version"})->text, "zvufetch (zvu) 1.10\n");
}

} // namespace
} // namespace zvu::test
