// Covers: fetch/element_sets.cpp
// The set checker on answers as sources send them, good and bad.
#include "element_fixtures.h"
#include "element_sets.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using fetch::parseElementSets;

// A line with one character replaced, checksum left as it was.
std::string replaced(std::string line, std::size_t at, char c) {
    line[at] = c;
    return line;
}

TEST(ElementSets, AcceptsTheExampleFileWithCrLfAndTrimsNameBlanks) {
    const std::string text = "AO-07                   \r\n" + line1() + "  \r\n" + line2() + "\r\n";
    const fetch::ParsedSets parsed = parseElementSets(text);
    ASSERT_EQ(parsed.sets.size(), 1u);
    EXPECT_TRUE(parsed.dropped.empty());
    EXPECT_EQ(parsed.sets[0].name, "AO-07");
    EXPECT_EQ(parsed.sets[0].line1, line1());
    EXPECT_EQ(parsed.sets[0].line2, line2());
    EXPECT_EQ(parsed.sets[0].catalogue, "7530");
    EXPECT_EQ(parsed.sets[0].epoch, (2026354LL * 100000000) + 41191638);
}

TEST(ElementSets, ReadsLfAnswersAndAlpha5Numbers) {
    const fetch::ParsedSets parsed =
        parseElementSets(setText("ONE", "07530") + setText("TWO", "A1234"));
    ASSERT_EQ(parsed.sets.size(), 2u);
    EXPECT_EQ(parsed.sets[1].catalogue, "A1234");
    EXPECT_TRUE(parsed.dropped.empty());
}

TEST(ElementSets, EpochYearsBeforeFiftySevenAreThisCentury) {
    EXPECT_EQ(parseElementSets(setText("X", "07530", "57001.00000000")).sets.at(0).epoch,
              1957001LL * 100000000);
    EXPECT_EQ(parseElementSets(setText("X", "07530", "56366.50000000")).sets.at(0).epoch,
              2056366LL * 100000000 + 50000000);
}

// Each way a set fails, with the set before and after it kept.
TEST(ElementSets, DropsEachFaultySetAndKeepsItsNeighbours) {
    struct Case {
        const char* what;
        std::string l1;
        std::string l2;
        const char* reason; // a part of the reason given
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = setText("BEFORE", "11111") + "BAD\n" + c.l1 + "\n" + c.l2 + "\n" +
                                 setText("AFTER", "22222");
        const fetch::ParsedSets parsed = parseElementSets(text);
        ASSERT_EQ(parsed.sets.size(), 2u);
        EXPECT_EQ(parsed.sets[0].name, "BEFORE");
        EXPECT_EQ(parsed.sets[1].name, "AFTER");
        ASSERT_EQ(parsed.dropped.size(), 1u);
        EXPECT_EQ(parsed.dropped[0].line, 4);
        EXPECT_EQ(parsed.dropped[0].name, "BAD");
        EXPECT_NE(parsed.dropped[0].reason.find(c.reason), std::string::npos)
            << parsed.dropped[0].reason;
    }
}

TEST(ElementSets, FindsNoSetInAnHtmlPageOrAnErrorText) {
    for (const std::string& text : {std::string("<!DOCTYPE html>\n<html><head><title>Moved"
                                                "</title></head>\n<body>gone</body></html>\n"),
                                    std::string("No GP data found\r\n"), std::string()}) {
        const fetch::ParsedSets parsed = parseElementSets(text);
        EXPECT_TRUE(parsed.sets.empty()) << text;
        EXPECT_TRUE(parsed.dropped.empty()) << text;
    }
}

TEST(ElementSets, ACutDownloadDropsOnlyTheCutSet) {
    const std::string whole = setText("ONE", "11111") + setText("TWO", "22222");
    for (const std::size_t cut :
         {whole.size() - 2, whole.size() - 30, whole.size() - 71, whole.size() - 110}) {
        SCOPED_TRACE(cut);
        const fetch::ParsedSets parsed = parseElementSets(whole.substr(0, cut));
        ASSERT_EQ(parsed.sets.size(), 1u);
        EXPECT_EQ(parsed.sets[0].name, "ONE");
        ASSERT_EQ(parsed.dropped.size(), 1u);
        EXPECT_EQ(parsed.dropped[0].name, "TWO");
    }
}

TEST(ElementSets, SkipsJunkLinesBetweenSetsAndReportsStrayElementLines) {
    const std::string text = "# amateur satellites\n\n" + setText("ONE", "11111") +
                             "junk line\n\n" + line2("33333") + "\n" + setText("TWO", "22222") +
                             "trailer\n";
    const fetch::ParsedSets parsed = parseElementSets(text);
    ASSERT_EQ(parsed.sets.size(), 2u);
    EXPECT_EQ(parsed.sets[0].name, "ONE");
    EXPECT_EQ(parsed.sets[1].name, "TWO");
    ASSERT_EQ(parsed.dropped.size(), 1u);
    EXPECT_EQ(parsed.dropped[0].line, 8);
    EXPECT_TRUE(parsed.dropped[0].name.empty());
}

TEST(ElementSets, AMissingLineTwoLeavesTheNextSetWhole) {
    const std::string text = "ONE\n" + line1("11111") + "\n" + setText("TWO", "22222");
    const fetch::ParsedSets parsed = parseElementSets(text);
    ASSERT_EQ(parsed.sets.size(), 1u);
    EXPECT_EQ(parsed.sets[0].name, "TWO");
    ASSERT_EQ(parsed.dropped.size(), 1u);
    EXPECT_EQ(parsed.dropped[0].name, "ONE");
}

TEST(ElementSets, CatalogueKeysCompareTrimmedText) {
    EXPECT_EQ(fetch::catalogueKey(" 7530"), "7530");
    EXPECT_EQ(fetch::catalogueKey("07530"), "7530");
    EXPECT_EQ(fetch::catalogueKey("A1234"), "A1234");
    EXPECT_EQ(fetch::catalogueKey("00000"), "0");
    for (const char* bad : {"", "   ", "1234567890", "a1234", "12x", "AB123", "1 2"})
        EXPECT_EQ(fetch::catalogueKey(bad), "") << bad;
}

} // namespace
} // namespace zvu::test
