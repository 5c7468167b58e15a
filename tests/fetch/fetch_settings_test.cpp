// Covers: fetch/fetch_settings.cpp, fetch/fetch_command_line.cpp
// [Fetch] of ZVU.INI and the command line that replaces parts of it.
#include "fetch/fetch_command_line.h"
#include "fetch/fetch_settings.h"
#include "platform/command_line.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace zvu::test {
namespace {

using fetch::FetchCommandLine;
using Strings = std::vector<std::string>;

// The keys stand in the order 2, 1, 10, 3, and the list must come out as 1, 2, 3, 10. That is
// order by number: sorted as text, Source10 would come before Source2. The lower-case source3
// counts as Source3, and blanks around a URL or a catalogue number are dropped.
TEST(FetchSettings, EverySourceInNumberOrder) {
    TempConfig config;
    config.writeIni("[File]\r\nPathKepler=/data/keps/\r\nLastFile=orbs359n.ele\r\n[Fetch]\r\n"
                    "Source2=http://b/\r\nSource1= http://a/ \r\nSource10=http://j/\r\n"
                    "Satellites= 7530 , A1234\r\nKeep=3\r\nsource3=http://c/\r\n");
    const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
    EXPECT_EQ(settings.elementPath, "/data/keps/");
    EXPECT_EQ(settings.lastFile, "orbs359n.ele");
    EXPECT_EQ(settings.sources, (Strings{"http://a/", "http://b/", "http://c/", "http://j/"}));
    EXPECT_EQ(settings.satellites.catalogues, (Strings{"7530", "A1234"}));
    EXPECT_EQ(settings.keep, 3);
    // The whole gap from 4 to 9 gives a single warning, and Source10 is still used.
    EXPECT_EQ(settings.warnings,
              Strings{"[Fetch] has no Source4 to Source9 before Source10; the sources are read "
                      "in number order all the same"});
}

// No settings are written here, so every value is a fallback. A missing PathKepler reads as "0",
// not as an empty string, while a missing LastFile does read as empty. Code that tests for an
// unset path has to look for "0".
TEST(FetchSettings, DefaultsWithoutAFetchSection) {
    TempConfig config;
    const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
    EXPECT_EQ(settings.elementPath, "0");
    EXPECT_EQ(settings.lastFile, "");
    EXPECT_EQ(settings.sources, Strings{fetch::kDefaultSource});
    EXPECT_EQ(settings.satellites.catalogues, std::nullopt);
    EXPECT_EQ(settings.keep, 7);
    EXPECT_TRUE(settings.warnings.empty());
}

// Settings that were once taken silently in another sense each get a word.
TEST(FetchSettings, WarnsOfGapsUnknownKeysAndEmptyOrRepeatedSources) {
    // Each case must give exactly one warning. An empty Source1 is therefore reported as empty and
    // not also as a gap before Source2. A key with an unknown spelling, Source01 included,
    // supplies no source, so the list falls back to the default one. When a key is repeated in
    // another case, the first line wins and the warning quotes the later spelling.
    const struct {
        const char* fetch;
        Strings sources;
        const char* warning; // a part of the one warning
    } cases[] = {
        {"Source2=http://b/", {"http://b/"}, "no Source1 before Source2"},
        {"Source1=http://a/\r\nSource3=http://c/",
         {"http://a/", "http://c/"},
         "no Source2 before Source3"},
        {"Satelites=7530", {fetch::kDefaultSource}, "does not know, 'Satelites'"},
        {"Source01=http://a/", {fetch::kDefaultSource}, "does not know, 'Source01'"},
        {"Source=http://a/", {fetch::kDefaultSource}, "does not know, 'Source'"},
        {"Source1=\r\nSource2=http://b/", {"http://b/"}, "Source1 in [Fetch] is empty"},
        {"Source1=http://a/\r\nSOURCE1=http://b/", {"http://a/"}, "SOURCE1 appears more than once"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fetch);
        // readFetchSettings gets only a file name, so the directory it reads from depends on the
        // TempConfig alive at that moment. Keep this object in scope until the settings are read.
        TempConfig config;
        config.writeIni(std::string("[Fetch]\r\n") + c.fetch + "\r\n");
        const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
        EXPECT_EQ(settings.sources, c.sources);
        // The count is asserted rather than expected because the next line indexes the first
        // warning.
        ASSERT_EQ(settings.warnings.size(), 1u);
        EXPECT_NE(settings.warnings[0].find(c.warning), std::string::npos) << settings.warnings[0];
    }
}

// A value is taken whole or not at all: 3x does not become 3, nor 2.5 become 2. The last value is
// too large for a 32-bit int and must fall back to 7 instead of wrapping. The warning quotes the
// value as it was written.
TEST(FetchSettings, AKeepThatIsNoPositiveWholeNumberWarnsAndKeepsSeven) {
    for (const char* keep : {"0", "-2", "many", "3x", "+3", "$10", "2.5", "99999999999"}) {
        SCOPED_TRACE(keep);
        TempConfig config;
        config.writeIni(std::string("[Fetch]\r\nKeep=") + keep + "\r\n");
        const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
        EXPECT_EQ(settings.keep, 7);
        ASSERT_EQ(settings.warnings.size(), 1u);
        EXPECT_NE(settings.warnings[0].find(std::string("Keep=") + keep), std::string::npos);
    }
    // Surrounding blanks and leading zeros are allowed, and an empty Keep counts as not set. Since
    // 007 and the fallback both give 7, only the missing warning shows that 007 was accepted.
    for (const auto& [keep, files] :
         {std::pair{" 14 ", 14}, std::pair{"007", 7}, std::pair{"", 7}}) {
        TempConfig config;
        config.writeIni(std::string("[Fetch]\r\nKeep=") + keep + "\r\n");
        const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
        EXPECT_EQ(settings.keep, files) << keep;
        EXPECT_TRUE(settings.warnings.empty()) << keep;
    }
}

// Keys are brought to one form before they are compared: 014781 loses its zero, and 270446 becomes
// T0446, because in Alpha-5 the letter T stands for 27. So 7530 and 07530 are the same satellite,
// and the first line wins. Quotes around a name are removed.
TEST(FetchSettings, NamesTakeAnyFormOfTheNumberAndOnlyNamesTheBoxCanShow) {
    TempConfig config;
    config.writeIni("[Names]\r\n7530=AO-07\r\n014781 = \"UO-11\"\r\n270446=ZO-126\r\n"
                    "A0001=NEW-1\r\n07530=OSCAR 7\r\nAO-07=OSCAR 7\r\n"
                    "22222=" +
                    std::string(25, 'N') +
                    "\r\n33333=CAF\xC3\x89\r\n44444=\r\n55555=1 NOT A NAME\r\n"
                    "66666=0 MARKED\r\n[Fetch]\r\nSource1=http://a/\r\n");
    const fetch::FetchSettings settings = fetch::readFetchSettings("ZVU.INI");
    EXPECT_EQ(settings.names, (std::unordered_map<std::string, std::string>{
                                  {"7530", "AO-07"},
                                  {"14781", "UO-11"},
                                  {"T0446", "ZO-126"},
                                  {"A0001", "NEW-1"},
                              }));
    EXPECT_EQ(settings.sourceKeys, Strings{"Source1"});
    // The warnings follow the order of the lines in the section. The accented letter is two bytes
    // outside ASCII. A name starting with "1 " would look like the first line of an element set,
    // and "0 " is the mark that the three-line form puts before a name.
    EXPECT_EQ(
        settings.warnings,
        (Strings{"[Names] names satellite 7530 twice, as 7530 and as 07530; the first is used",
                 "[Names] has a key that is no catalogue number, 'AO-07' (keys are numbers "
                 "such as 7530, 07530, 270446 or T0446); it is left out",
                 "[Names] 22222: a name has at most 24 characters, not 25; it is not used",
                 "[Names] 33333: a name holds only printable ASCII characters; it is not used",
                 "[Names] 44444: a name cannot be empty; it is not used",
                 "[Names] 55555: a name starting with \"1 \" would not read back as a name; "
                 "it is not used",
                 "[Names] 66666: a name starting with \"0 \" would not read back as a name; "
                 "it is not used"}));
}

// An empty list and a bad one both leave catalogues without a value, so a caller must look at
// error before taking that to mean every satellite. One bad item voids the whole list: in "7530,
// ISS" the good 7530 is not kept.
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

// The pointers in argv lead into the strings of arguments, which for a braced list live only until
// the end of the calling statement. Unlike the argv of main, this one has no null pointer at its
// end, so the count alone bounds it.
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

// Repeated --source options add up in the order given, while a repeated --satellites replaces the
// earlier one: the "1" is gone from the result.
TEST(FetchCommandLine, TakesItsOptions) {
    const platform::CommandLine given =
        parse({"--source", "http://a/", "--force", "--source=http://b/", "--satellites", "1",
               "--satellites", "7530, 14781", "--dry-run", "--allow-shrink"});
    EXPECT_EQ(given.request, platform::CommandLine::Request::Run);
    const FetchCommandLine line = fetch::fetchRun(given);
    EXPECT_EQ(line.sources, (Strings{"http://a/", "http://b/"}));
    EXPECT_TRUE(line.satellitesGiven);
    EXPECT_EQ(line.satellites, (Strings{"7530", "14781"}));
    EXPECT_TRUE(line.force);
    EXPECT_TRUE(line.dryRun);
    EXPECT_TRUE(line.allowShrink);
    EXPECT_FALSE(fetch::fetchRun(parse({})).allowShrink);
    // An empty --satellites= and no option at all both leave the list without a value. Only
    // satellitesGiven tells a request for every set from silence, which must leave the choice in
    // the settings file standing.
    const FetchCommandLine every = fetch::fetchRun(parse({"--satellites="}));
    EXPECT_EQ(every.satellites, std::nullopt) << "empty: every set";
    EXPECT_TRUE(every.satellitesGiven);
    EXPECT_FALSE(fetch::fetchRun(parse({})).satellitesGiven);
}

// An option that takes no value is refused as unknown when given one, with its whole text quoted.
// The escape byte in the last case must come back as the four characters \x1b, so that the message
// cannot clear the terminal it is printed on. Exit code 64 is the usual EX_USAGE.
TEST(FetchCommandLine, RefusesWithOneLineAndAPointerToHelp) {
    struct Case {
        Strings arguments;
        const char* line;
    };
    std::vector<Case> cases = {
        {{"--bogus"}, "zvufetch: unknown option '--bogus'"},
        {{"file.txt"}, "zvufetch: unexpected argument 'file.txt'"},
        {{"--source"}, "zvufetch: option '--source' needs a value"},
        {{"--source="}, "zvufetch: option '--source' needs a URL"},
        {{"--satellites", "7530,x"}, "zvufetch: --satellites: 'x' is not a catalogue number"},
        // The first refusal decides, before a later question.
        {{"--source=", "--help"}, "zvufetch: option '--source' needs a URL"},
        {{"--force=1"}, "zvufetch: unknown option '--force=1'"},
        {{"--allow-shrink=yes"}, "zvufetch: unknown option '--allow-shrink=yes'"},
        {{"--\x1b[2J"}, "zvufetch: unknown option '--\\x1b[2J'"},
    };
    // Windows' own way of asking for help is a word like any other elsewhere.
    if (!platform::asksForHelpTheSystemWay("/?"))
        cases.push_back({{"/?"}, "zvufetch: unexpected argument '/?'"});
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
    // Arguments are judged from left to right: --help after a valid --force is answered, and the
    // unknown option behind it is never refused. The test above holds the opposite order, where
    // the refusal comes first.
    std::vector<Strings> questions = {{"--help"}, {"--force", "--help", "--bogus"}};
    if (platform::asksForHelpTheSystemWay("/?"))
        questions.push_back({"--force", "/?"});
    for (const Strings& arguments : questions) {
        const auto help = answer(arguments);
        ASSERT_TRUE(help.has_value());
        EXPECT_FALSE(help->isError);
        EXPECT_EQ(help->exitCode, 0);
        std::istringstream lines(help->text);
        for (std::string text; std::getline(lines, text);)
            EXPECT_LE(text.size(), 79u) << text;
        EXPECT_NE(help->text.find("ZVU_FETCH_CA_FILE"), std::string::npos);
        // The leading line break pins the option to the start of a line, and the single blank
        // before its description fixes the column where descriptions begin. A longer option would
        // move that column and use up room within the 79.
        EXPECT_NE(help->text.find("\n  --satellites LIST keep only"), std::string::npos)
            << help->text;
        EXPECT_NE(help->text.find("\n  4   no valid element set"), std::string::npos);
    }
    // The version is compared as literal text, so this line has to change whenever the program's
    // version does.
    EXPECT_EQ(answer({"--version"})->text, "zvufetch (zvu) 1.10\n");
}

} // namespace
} // namespace zvu::test
