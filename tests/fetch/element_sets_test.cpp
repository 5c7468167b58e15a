// Covers: fetch/element_sets.cpp, fetch/calendar.cpp
// The set checker on answers as sources send them, good and bad, and on published lines
// and the committed example files.
#include "fetch/calendar.h"
#include "fetch/element_file.h"
#include "fetch/element_sets.h"
#include "tests/fetch/element_fixtures.h"
#include "tests/support/temp_config.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

// A line with one character replaced, checksum left as it was.
std::string replaced(std::string line, std::size_t at, char c) {
    // The index is not checked, so it must lie within the line. The line is passed by value, and
    // the caller's copy stays as it was.
    line[at] = c;
    return line;
}

TEST(ElementSets, AcceptsTheExampleFileWithCrLfAndTrimsNameBlanks) {
    const std::string text = "AO-07                   \r\n" + line1() + "  \r\n" + line2() + "\r\n";
    const fetch::ParsedSets parsed = parseAtFixtureTime(text);
    ASSERT_EQ(parsed.sets.size(), 1u);
    EXPECT_TRUE(parsed.dropped.empty());
    EXPECT_EQ(parsed.sets[0].name, "AO-07");
    EXPECT_EQ(parsed.sets[0].line1, line1());
    EXPECT_EQ(parsed.sets[0].line2, line2());
    EXPECT_EQ(parsed.sets[0].catalogue, "7530");
    // The epoch is one whole number: year times 1000 plus day, then eight digits for the fraction
    // of the day. 26354.41191638 gives 2026354 and 41191638, so epochs compare exactly, without
    // rounding.
    EXPECT_EQ(parsed.sets[0].epoch, (2026354LL * 100000000) + 41191638);
}

TEST(ElementSets, ReadsLfAnswersAndAlpha5Numbers) {
    const fetch::ParsedSets parsed =
        parseAtFixtureTime(setText("ONE", "07530") + setText("TWO", "A1234"));
    ASSERT_EQ(parsed.sets.size(), 2u);
    // The key keeps the Alpha-5 letter, while a plain number loses its leading zeros, as 07530
    // does above.
    EXPECT_EQ(parsed.sets[1].catalogue, "A1234");
    EXPECT_TRUE(parsed.dropped.empty());
}

// The start of the given hour as a run's time, for tests whose epochs need another "now" than the
// fixtures' one.
std::int64_t at(int year, int month, int day, int hour = 0) {
    return fetch::secondsSinceEpoch(platform::DateTime{year, month, day, hour, 0, 0, 0});
}

TEST(ElementSets, EpochYearsBeforeFiftySevenAreThisCentury) {
    // Two-digit years from 57 on belong to the 1900s: 57001 becomes 1957, day 1.
    EXPECT_EQ(parseAtFixtureTime(setText("X", "07530", "57001.00000000")).sets.at(0).epoch,
              1957001LL * 100000000);
    // The run is set to 2057 because an epoch in 2056 would be refused as too far ahead at the
    // fixtures' time. Day 366 exists, as 2056 is a leap year.
    EXPECT_EQ(fetch::parseElementSets(setText("X", "07530", "56366.50000000"), at(2057, 1, 1))
                  .sets.at(0)
                  .epoch,
              2056366LL * 100000000 + 50000000);
}

// An epoch is refused more than 30 days after the run, or on a day its year does not have.
TEST(ElementSets, EpochsMustBeDaysOfTheirYearAndNotFarAhead) {
    // The limit is exact to the hour: noon on 26 December 2026 plus 30 days is noon on 25 January
    // 2027, or 27025.5, and .54166667 is 13:00 that day. Day 366 of 2026 would be only one day
    // ahead of its run, so it is the calendar that refuses it and not the limit.
    const struct {
        const char* what;
        const char* epoch;
        std::int64_t now;
        bool kept;
    } cases[] = {
        {"2056 read as this century", "56001.00000000", at(2026, 12, 26), false},
        {"30 days ahead", "27025.50000000", at(2026, 12, 26, 12), true},
        {"30 days and an hour ahead", "27025.54166667", at(2026, 12, 26, 12), false},
        {"long past", "99001.00000000", at(2026, 12, 26), true},
        {"day 366 of a leap year", "24366.00000000", at(2024, 12, 31), true},
        {"day 366 of 2026", "26366.00000000", at(2026, 12, 31), false},
        {"day 366 of 2000 (a leap year by the 400 rule)", "00366.00000000", at(2000, 12, 31), true},
        {"day 365 of 2026", "26365.99999999", at(2026, 12, 31), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = fetch::parseElementSets(setText("X", "07530", c.epoch), c.now);
        EXPECT_EQ(parsed.sets.size(), c.kept ? 1u : 0u);
        if (!c.kept) {
            ASSERT_EQ(parsed.dropped.size(), 1u);
            // Both rules name the epoch in their reason, so this does not tell which of the two
            // refused the set.
            EXPECT_NE(parsed.dropped[0].reason.find("epoch"), std::string::npos)
                << parsed.dropped[0].reason;
        }
    }
}

// The checksum rule against lines as they were published, with their own last digit: the
// ISS example of the format's description (three minus signs in line 1) and the sample
// set of Spacetrack Report No. 3.
TEST(ElementSets, ChecksumsOfPublishedLines) {
    const char* lines[] = {
        "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927",
        "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537",
        "1 88888U          80275.98708465  .00073094  13844-3  66816-4 0    87",
        "2 88888  72.8435 115.9689 0086731  52.6988 110.5714 16.05824518  1058",
    };
    // Digits count as their value, a minus sign as 1 and everything else as 0. In the first 88888
    // line the digits before the last add up to 195 and there are two minus signs: 197 gives 7.
    // The whole line is passed, so the function must leave out the last digit itself, at index 68.
    for (const std::string line : lines)
        EXPECT_EQ(fetch::elementChecksum(line), line[68] - '0') << line;
    const auto iss = fetch::parseElementSets(
        std::string("ISS (ZARYA)\n") + lines[0] + "\n" + lines[1] + "\n", at(2008, 9, 21));
    EXPECT_EQ(iss.sets.size(), 1u);
    EXPECT_TRUE(iss.dropped.empty());
}

// The committed example files, read as a source's answer, keep every set.
TEST(ElementSets, EveryExampleFileSetIsAccepted) {
    for (const char* name : {"orbs354n.ele", "orbs355n.ele"}) {
        SCOPED_TRACE(name);
        const std::string text = readFile(std::filesystem::path(ZVU_EXAMPLES_DIR) / name);
        const fetch::ParsedSets parsed = parseAtFixtureTime(text);
        // Ten sets in each file; a changed example file needs this number changed too.
        EXPECT_EQ(parsed.sets.size(), 10u);
        EXPECT_TRUE(parsed.dropped.empty());
        EXPECT_FALSE(parsed.cut);
        // This holds only while the example files are in the written form themselves, with CR LF
        // ends and no blanks around names.
        EXPECT_EQ(fetch::elementFileText(parsed.sets), text) << "read back as it was written";
    }
}

// Each way a set fails, with the set before and after it kept.
TEST(ElementSets, DropsEachFaultySetAndKeepsItsNeighbours) {
    // One faulty set. Most rows vary only the two lines and take the default name; the last rows
    // have good lines and a bad name.
    struct Case {
        const char* what;
        std::string l1;
        std::string l2;
        const char* reason; // a part of the reason given
        std::string name = "BAD";
    };
    // Several rows break the checksum as well, such as the line numbered 3 and the byte \xe9 in
    // place of a 4, yet expect the more telling reason: form and bytes are judged before the
    // checksum. Rows made by line1 and line2 with other arguments have a correct checksum, so
    // their fault stands alone. The checksum row picks 1 or 0, whichever is not the right digit.
    // The literal after \x9a is split because the 7 would otherwise join the hex escape.
    const std::vector<Case> cases = {
        {"line 1 short", line1().substr(0, 68), line2(), "has 68 characters"},
        {"line 2 long", line1(), line2() + "0", "has 70 characters"},
        {"line 2 numbered 3", line1(), replaced(line2(), 0, '3'), "does not start with \"2 \""},
        {"line 2 without blank", line1(), replaced(line2(), 1, '-'), "does not start"},
        {"catalogue mismatch", line1("07530"), line2("07531"), "catalogue numbers differ"},
        {"checksum", replaced(line1(), 68, line1()[68] == '0' ? '1' : '0'), line2(),
         "line 1 checksum"},
        {"changed digit", line1(), replaced(line2(), 10, '7'), "line 2 checksum"},
        {"epoch day 0", line1("07530", "26000.41191638"), line2(), "epoch"},
        {"epoch day 367", line1("07530", "26367.41191638"), line2(), "epoch"},
        {"epoch letters", line1("07530", "26a54.41191638"), line2(), "epoch"},
        {"epoch without point", line1("07530", "26354 41191638"), line2(), "epoch"},
        {"not ASCII", replaced(line1(), 60, '\xe9'), line2(), "printable"},
        {"name in UTF-8", line1(), line2(), "name holds a byte", "CAF\xc3\x89"},
        {"name with C2 9A (Ctrl-Z in its low bits)", line1(), line2(), "name",
         "AO\xc2\x9a"
         "7"},
        {"name with a terminal escape", line1(), line2(), "name", "X\x1b[2J\x1b]0;t\x07"},
        {"name with a tab inside", line1(), line2(), "name", "AO\t07"},
        {"name with DEL", line1(), line2(), "name", "AO\x7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = setText("BEFORE", "11111") + c.name + "\n" + c.l1 + "\n" + c.l2 +
                                 "\n" + setText("AFTER", "22222");
        const fetch::ParsedSets parsed = parseAtFixtureTime(text);
        ASSERT_EQ(parsed.sets.size(), 2u);
        EXPECT_EQ(parsed.sets[0].name, "BEFORE");
        EXPECT_EQ(parsed.sets[1].name, "AFTER");
        ASSERT_EQ(parsed.dropped.size(), 1u);
        EXPECT_EQ(parsed.dropped[0].line, 4);
        // The report holds the name as it was sent, control bytes included, so whoever prints it
        // has to deal with them.
        EXPECT_EQ(parsed.dropped[0].name, c.name);
        EXPECT_NE(parsed.dropped[0].reason.find(c.reason), std::string::npos)
            << parsed.dropped[0].reason;
    }
}

TEST(ElementSets, FindsNoSetInAnHtmlPageOrAnErrorText) {
    // Text with no element lines is not a faulty set: a page, a short message and an empty answer
    // all give no sets and no reports.
    for (const std::string& text : {std::string("<!DOCTYPE html>\n<html><head><title>Moved"
                                                "</title></head>\n<body>gone</body></html>\n"),
                                    std::string("No GP data found\r\n"), std::string()}) {
        const fetch::ParsedSets parsed = parseAtFixtureTime(text);
        EXPECT_TRUE(parsed.sets.empty()) << text;
        EXPECT_TRUE(parsed.dropped.empty()) << text;
    }
}

// A cut within a line marks the whole answer as cut; one at a line end cannot be told.
TEST(ElementSets, ACutDownloadDropsOnlyTheCutSetAndIsMarkedCut) {
    const std::string whole = setText("ONE", "11111") + setText("TWO", "22222");
    for (const std::size_t cut : {whole.size() - 2, whole.size() - 30, whole.size() - 70,
                                  whole.size() - 71, whole.size() - 110}) {
        SCOPED_TRACE(cut);
        const fetch::ParsedSets parsed = parseAtFixtureTime(whole.substr(0, cut));
        ASSERT_EQ(parsed.sets.size(), 1u);
        EXPECT_EQ(parsed.sets[0].name, "ONE");
        ASSERT_EQ(parsed.dropped.size(), 1u);
        EXPECT_EQ(parsed.dropped[0].name, "TWO");
        EXPECT_EQ(parsed.cut, cut != whole.size() - 70);
    }
    EXPECT_FALSE(parseAtFixtureTime(whole).cut);
    EXPECT_FALSE(parseAtFixtureTime(setText("ONE", "11111", "26354.41191638", "\r\n")).cut);
    EXPECT_FALSE(parseAtFixtureTime("").cut);
    EXPECT_TRUE(parseAtFixtureTime(whole + "\r").cut) << "cut between CR and LF";
}

// The box shows at most 24 characters of a name; a byte-order mark is no part of one.
TEST(ElementSets, NamesAreCutToTheNameFieldAndABomIsSkipped) {
    const std::string longName = "A" + std::string(4998, 'x') + "Z";
    const std::string text = "\xEF\xBB\xBF" + setText("AO-07", "07530") +
                             setText(longName, "14781") +
                             setText("  EXACTLY-24-CHARACTERS-OK  ", "22222") +
                             setText("CUT AT A BLANK          X", "33333");
    const fetch::ParsedSets parsed = parseAtFixtureTime(text);
    ASSERT_EQ(parsed.sets.size(), 4u);
    EXPECT_TRUE(parsed.dropped.empty());
    EXPECT_EQ(parsed.sets[0].name, "AO-07");
    EXPECT_EQ(parsed.sets[1].name, "A" + std::string(23, 'x'));
    EXPECT_EQ(parsed.sets[2].name, "EXACTLY-24-CHARACTERS-OK");
    // Cutting at 24 characters leaves blanks at the end, so the name has to be trimmed again after
    // the cut.
    EXPECT_EQ(parsed.sets[3].name, "CUT AT A BLANK");
    ASSERT_EQ(parsed.notes.size(), 2u);
    EXPECT_EQ(parsed.notes[0].line, 4);
    // The note keeps the full name as sent, not the one that was cut.
    EXPECT_EQ(parsed.notes[0].name, longName);
    EXPECT_NE(parsed.notes[0].text.find("cut to 24 characters"), std::string::npos);
    EXPECT_EQ(parsed.notes[1].line, 10);
}

// One public source's three-line form marks each name line with "0 "; the box must not show it,
// and a name the element file holds must read back as itself.
TEST(ElementSets, TheThreeLineMarkIsNoPartOfTheName) {
    // The mark goes repeatedly: were "0 0 UO-11" to lose just one, the file would hold "0 UO-11"
    // and read back as "UO-11". It also goes before the cut to 24, or the last case would keep
    // only 22 letters. A lone "0" has no blank after it and is a name.
    const struct {
        std::string sent;
        const char* name;
    } cases[] = {
        {"0 ISS (ZARYA)", "ISS (ZARYA)"},
        {"0  AO-07 ", "AO-07"},
        {"0 0 UO-11", "UO-11"},
        {"0 1 X", "0 1 X"}, // without the mark it would read as a line 1
        {"0", "0"},
        {"10 AB", "10 AB"},
        {"0 " + std::string(30, 'N'), "NNNNNNNNNNNNNNNNNNNNNNNN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        const fetch::ParsedSets parsed = parseAtFixtureTime(setText(c.sent));
        ASSERT_EQ(parsed.sets.size(), 1u);
        EXPECT_EQ(parsed.sets[0].name, c.name);
        // Writing the sets and reading them again must change nothing, which is what lets a
        // written file be compared with later answers.
        const fetch::ParsedSets reread = parseAtFixtureTime(fetch::elementFileText(parsed.sets));
        ASSERT_EQ(reread.sets.size(), 1u);
        EXPECT_EQ(reread.sets[0].name, c.name);
    }
}

// A name line that starts with blanks is a name line, but the name is written without them:
// one that would then read as an element line drops its set, which could not be read back.
TEST(ElementSets, ANameThatWouldReadBackAsAnElementLineDropsItsSet) {
    for (const std::string& sent : {std::string(" 2 AO-07"), std::string("   1 X")}) {
        SCOPED_TRACE(sent);
        const fetch::ParsedSets parsed =
            parseAtFixtureTime(setText(sent, "07530") + setText("AFTER", "22222"));
        ASSERT_EQ(parsed.sets.size(), 1u);
        EXPECT_EQ(parsed.sets[0].name, "AFTER");
        ASSERT_EQ(parsed.dropped.size(), 1u);
        EXPECT_EQ(parsed.dropped[0].line, 1);
        EXPECT_NE(parsed.dropped[0].reason.find("read back as an element line"), std::string::npos)
            << parsed.dropped[0].reason;
        // What is left must be readable in full: one set and nothing dropped.
        const fetch::ParsedSets reread = parseAtFixtureTime(fetch::elementFileText(parsed.sets));
        EXPECT_EQ(reread.sets.size(), 1u);
        EXPECT_TRUE(reread.dropped.empty());
    }
}

// Sets sent without name lines (line 1 and line 2 only) are counted, not reported one by one.
TEST(ElementSets, SetsWithoutNameLinesAreCountedNotRead) {
    // Three pairs of lines follow each other directly, and the named set comes right after the
    // last pair, so the reader must find its name line without a gap.
    std::string text;
    for (const char* catalogue : {"11111", "22222", "33333"})
        text += line1(catalogue) + "\n" + line2(catalogue) + "\n";
    text += setText("NAMED", "44444");
    const fetch::ParsedSets parsed = parseAtFixtureTime(text);
    // The pairs show up in this count alone; the list of dropped sets stays empty.
    EXPECT_EQ(parsed.namelessSets, 3u);
    ASSERT_EQ(parsed.sets.size(), 1u);
    EXPECT_EQ(parsed.sets[0].name, "NAMED");
    EXPECT_TRUE(parsed.dropped.empty());
}

TEST(ElementSets, SkipsJunkLinesBetweenSetsAndReportsStrayElementLines) {
    const std::string text = "# amateur satellites\n\n" + setText("ONE", "11111") +
                             "junk line\n\n" + line2("33333") + "\n" + setText("TWO", "22222") +
                             "trailer\n";
    const fetch::ParsedSets parsed = parseAtFixtureTime(text);
    ASSERT_EQ(parsed.sets.size(), 2u);
    EXPECT_EQ(parsed.sets[0].name, "ONE");
    EXPECT_EQ(parsed.sets[1].name, "TWO");
    ASSERT_EQ(parsed.dropped.size(), 1u);
    EXPECT_EQ(parsed.dropped[0].line, 8);
    EXPECT_TRUE(parsed.dropped[0].name.empty());
}

TEST(ElementSets, AMissingLineTwoLeavesTheNextSetWhole) {
    const std::string text = "ONE\n" + line1("11111") + "\n" + setText("TWO", "22222");
    const fetch::ParsedSets parsed = parseAtFixtureTime(text);
    ASSERT_EQ(parsed.sets.size(), 1u);
    EXPECT_EQ(parsed.sets[0].name, "TWO");
    ASSERT_EQ(parsed.dropped.size(), 1u);
    EXPECT_EQ(parsed.dropped[0].name, "ONE");
}

TEST(ElementSets, CatalogueKeysCompareTrimmedText) {
    EXPECT_EQ(fetch::catalogueKey(" 7530"), "7530");
    EXPECT_EQ(fetch::catalogueKey("07530"), "7530");
    EXPECT_EQ(fetch::catalogueKey("A1234"), "A1234");
    // Leading zeros are removed, but the last one stays: an empty key means that the text is no
    // catalogue number.
    EXPECT_EQ(fetch::catalogueKey("00000"), "0");
    // Blanks at the ends are allowed, but one inside is not. Nor are ten digits, a small letter,
    // or letters anywhere but first.
    for (const char* bad : {"", "   ", "1234567890", "a1234", "12x", "AB123", "1 2"})
        EXPECT_EQ(fetch::catalogueKey(bad), "") << bad;
}

} // namespace
} // namespace zvu::test
