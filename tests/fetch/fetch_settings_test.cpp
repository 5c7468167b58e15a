// Covers: fetch/fetch_settings.cpp, fetch/fetch_command_line.cpp
// [Fetch] of ZVU.INI and the command line that replaces parts of it.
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
    for (const char* bad : {"7530,,14781", "7530,", "ISS", "1234567890", "7530;14781"}) {
        const fetch::SatelliteList list = fetch::parseSatelliteList(bad);
        EXPECT_EQ(list.catalogues, std::nullopt) << bad;
        EXPECT_TRUE(list.error.has_value()) << bad;
    }
    EXPECT_EQ(fetch::parseSatelliteList("7530, ISS").error, "'ISS' is not a catalogue number");
}

FetchCommandLine parse(const Strings& arguments, bool windows = false) {
    std::vector<const char*> argv{"zvufetch"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return fetch::parseFetchCommandLine(static_cast<int>(argv.size()), argv.data(), windows);
}

TEST(FetchCommandLine, TakesItsOptions) {
    const FetchCommandLine line = parse({"--source", "http://a/", "--force", "--source=http://b/",
                                         "--satellites", "7530, 14781", "--dry-run"});
    EXPECT_EQ(line.request, FetchCommandLine::Request::Run);
    EXPECT_EQ(line.sources, (Strings{"http://a/", "http://b/"}));
    EXPECT_TRUE(line.satellitesGiven);
    EXPECT_EQ(line.satellites, (Strings{"7530", "14781"}));
    EXPECT_TRUE(line.force);
    EXPECT_TRUE(line.dryRun);
    EXPECT_EQ(parse({"--satellites="}).satellites, std::nullopt) << "empty: every set";
    EXPECT_TRUE(parse({"--satellites="}).satellitesGiven);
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
    };
    for (const Case& c : cases) {
        const auto answer = fetch::answerFetchCommandLine(parse(c.arguments), "", "");
        ASSERT_TRUE(answer.has_value()) << c.line;
        EXPECT_TRUE(answer->isError);
        EXPECT_EQ(answer->exitCode, 64);
        EXPECT_EQ(answer->text,
                  std::string(c.line) + "\nTry 'zvufetch --help' for more information.\n");
    }
}

TEST(FetchCommandLine, HelpFitsSeventyNineColumns) {
    for (const FetchCommandLine& line : {parse({"--help"}), parse({"--force", "/?"}, true)}) {
        const auto answer = fetch::answerFetchCommandLine(line, "/home/op/.config/zvu/ZVU.INI",
                                                          "/home/op/.cache/zvu");
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->isError);
        EXPECT_EQ(answer->exitCode, 0);
        std::istringstream lines(answer->text);
        for (std::string text; std::getline(lines, text);)
            EXPECT_LE(text.size(), 79u) << text;
        EXPECT_NE(answer->text.find("ZVU_FETCH_CA_FILE"), std::string::npos);
    }
    EXPECT_EQ(fetch::answerFetchCommandLine(parse({"--version"}), "", "")->text,
              "zvufetch (zvu) 1.10\n");
}

} // namespace
} // namespace zvu::test
