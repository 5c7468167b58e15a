// Covers: platform/profile_file.cpp, platform/profile_text.cpp (reading), settings/SettingsFile.cpp
#include "settings/SettingsFile.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zvu::settings {
namespace {

using test::TempConfig;

// Each row is one lookup: the file's bytes, the section and key asked for, the default, and the
// text ReadText must return.
struct ReadCase {
    const char* name;
    std::optional<std::string> file; // nothing: no file at all
    std::string section;
    std::string key;
    // The default is not handed back untouched: it is cut to 1023 bytes and loses trailing spaces,
    // though not a trailing tab.
    std::string defaultValue;
    std::string expected;
};

// A line counts as an entry once it has an =, even when it starts with a semicolon; names match
// without regard to letter case, with the blanks around them trimmed. The first matching section
// is the one searched: with [S] holding a=1 and a later [s] holding k=2, asking for k in S gives
// the default. A key with nothing after = gives an empty string, not the default.
TEST(ProfileRead, FindsValuesByTheProfileRules) {
    // 1500 is above the limit of 1023. The quoted row also shows the order of steps: the quotes go
    // first and 1023 v's remain. Cutting first would drop the closing quote and return the opening
    // one with 1022 v's.
    const std::string longValue(1500, 'v');
    const std::vector<ReadCase> cases = {
        {"absent file", std::nullopt, "Settings", "Commport", "0", "0"},
        {"absent section", "[Other]\r\nCommport=3\r\n", "Settings", "Commport", "None", "None"},
        {"absent key", "[Settings]\r\nBaudrate=9600\r\n", "Settings", "Commport", "None", "None"},
        {"empty value", "[Settings]\r\nCommport=\r\n", "Settings", "Commport", "None", ""},
        {"blank value", "[Settings]\r\nCommport = \t \r\n", "Settings", "Commport", "None", ""},
        {"other letter case", "[SETTINGS]\r\ncommPORT=4\r\n", "Settings", "Commport", "0", "4"},
        {"asked names trimmed", "[Settings]\r\nCommport=4\r\n", " Settings\t", "\fCommport ", "0",
         "4"},
        {"blanks around = and value", "[Settings]\r\n \tCommport \t=\v 5 x \f\r\n", "Settings",
         "Commport", "0", "5 x"},
        {"header trimmed, text after ] ignored", "  [ Settings ] old\r\nCommport=6\r\n", "Settings",
         "Commport", "0", "6"},
        {"header name runs to the last ]", "[a]b] c\r\nk=1\r\n", "a]b", "k", "0", "1"},
        {"[ without ] is no header", "[Settings\r\nCommport=1\r\n", "Settings", "Commport", "0",
         "0"},
        {"no comment syntax", "[Settings]\r\n;x=1\r\n", "Settings", ";x", "0", "1"},
        {"commented key is another key", "[Settings]\r\n;Commport=1\r\n", "Settings", "Commport",
         "0", "0"},
        {"bare entry not found", "[Settings]\r\nCommport\r\n", "Settings", "Commport", "0", "0"},
        {"value splits at the first =", "[S]\r\nk = a=b\r\n", "S", "k", "0", "a=b"},
        {"first of duplicate keys", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "0", "1"},
        {"only the first of duplicate sections", "[S]\r\na=1\r\n[s]\r\nk=2\r\n", "S", "k", "0",
         "0"},
        {"lines before the first header are nameless", "k=0\r\n[S]\r\n", "S", "k", "d", "d"},
        {"double quotes removed", "[S]\r\nk= \" a b \" \r\n", "S", "k", "0", " a b "},
        {"single quotes removed", "[S]\r\nk='x'\r\n", "S", "k", "0", "x"},
        {"only one pair removed", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", "0", "\"x\""},
        {"empty quotes", "[S]\r\nk=\"\"\r\n", "S", "k", "0", ""},
        {"mismatched quotes kept", "[S]\r\nk=\"x'\r\n", "S", "k", "0", "\"x'"},
        {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "0", "\""},
        {"byte-order mark skipped", "\xEF\xBB\xBF[Settings]\r\nCommport=2\r\n", "Settings",
         "Commport", "0", "2"},
        {"lone CR line ends", "[S]\rk=1\rj=2", "S", "j", "0", "2"},
        {"LF line ends", "[S]\nk=1\nj=2\n", "S", "j", "0", "2"},
        {"CR LF then LF CR", "[S]\r\n\n\rk=3", "S", "k", "0", "3"},
        {"other bytes pass", "[S]\r\nk=\xE9t\xE9\r\n", "S", "k", "0", "\xE9t\xE9"},
        {"long value cut to 1023", "[S]\r\nk=" + longValue + "\r\n", "S", "k", "0",
         longValue.substr(0, 1023)},
        {"quotes removed before the cut", "[S]\r\nk=\"" + longValue + "\"\r\n", "S", "k", "0",
         longValue.substr(0, 1023)},
        {"long default cut to 1023", std::nullopt, "S", "k", longValue, longValue.substr(0, 1023)},
        {"default loses trailing spaces", std::nullopt, "S", "k", "  a b  ", "  a b"},
        {"default of spaces only", "[S]\r\n", "S", "k", "   ", ""},
        {"default keeps trailing tab", std::nullopt, "S", "k", "a\t", "a\t"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that a row without a file finds none left from the row
        // before.
        TempConfig config;
        if (c.file)
            config.writeIni(*c.file);
        // ZVU.INI is a bare name, so SettingsFile looks for it in the config directory that
        // TempConfig has set up, where writeIni put the bytes.
        EXPECT_EQ(SettingsFile("ZVU.INI").ReadText(c.section, c.key, c.defaultValue), c.expected);
    }
}

// A key is a line with an =, so Keep= is listed although its value is empty, and a bare Source1 or
// ;note is not. Names come back trimmed but in the file's own spelling, in file order, and
// duplicates stay: Source2, source1 and SOURCE2 are three entries.
TEST(ProfileRead, ListsASectionsKeysByTheSameRules) {
    using Keys = std::vector<std::string>;
    const struct {
        const char* name;
        std::optional<std::string> file;
        const char* section;
        Keys keys;
    } cases[] = {
        {"absent file", std::nullopt, "Fetch", {}},
        {"absent section", "[File]\r\nk=1\r\n", "Fetch", {}},
        {"in order, spelling and duplicates kept",
         "[Fetch]\r\n Source2 = b\r\nsource1=a\r\nSOURCE2=c\r\n\r\nKeep=\r\n",
         "Fetch",
         {"Source2", "source1", "SOURCE2", "Keep"}},
        {"bare lines are no keys", "[Fetch]\r\nSource1\r\n;note\r\nKeep=1\r\n", "Fetch", {"Keep"}},
        {"only the first section of the name",
         "[fetch]\r\na=1\r\n[File]\r\nb=2\r\n[Fetch]\r\nc=3",
         " Fetch ",
         {"a"}},
        {"byte-order mark and lone CRs", "\xEF\xBB\xBF[F]\rx=1\ry=2", "F", {"x", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfig config;
        if (c.file)
            config.writeIni(*c.file);
        EXPECT_EQ(SettingsFile("ZVU.INI").ReadSection(c.section), c.keys);
    }
}

TEST(ProfileRead, UnreadableFileGivesTheDefault) {
    TempConfig config;
    // A directory in the file's place exists but cannot be read as a file. This works for root
    // too, whom a mode without read permission would not stop.
    std::filesystem::create_directories(config.iniPath());
    EXPECT_EQ(SettingsFile("ZVU.INI").ReadText("Settings", "Commport", "None"), "None");
}

} // namespace
} // namespace zvu::settings
