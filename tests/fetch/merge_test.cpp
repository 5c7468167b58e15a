// Covers: fetch/set_merge.cpp
// Sets of several sources merged by catalogue number and chosen by the satellites' list.
#include "fetch/set_merge.h"
#include "tests/fetch/element_fixtures.h"

#include <gtest/gtest.h>

namespace zvu::test {
namespace {

std::vector<fetch::ElementSet> sets(const std::string& text) {
    return parseAtFixtureTime(text).sets;
}

std::string names(const std::vector<fetch::ElementSet>& merged) {
    std::string result;
    for (const fetch::ElementSet& set : merged)
        result += (result.empty() ? "" : " ") + set.name;
    return result;
}

// Each set as "name@epoch/source of the name", so the lines that won show beside the name kept.
std::string setsWithEpochs(const std::vector<fetch::ElementSet>& merged) {
    std::string result;
    for (const fetch::ElementSet& set : merged)
        result += (result.empty() ? "" : " ") + set.name + "@" +
                  std::string(set.line1.substr(18, 14)) + "/" + std::to_string(set.nameSource);
    return result;
}

TEST(MergeSets, LaterEpochWinsUnderTheFirstSourcesNameAndNewOnesFollow) {
    const auto first =
        sets(setText("A-old", "11111", "26354.10000000") +
             setText("B-new", "22222", "26355.00000000") + setText("C", "33333", "26354.00000000"));
    const auto second =
        sets(setText("D", "44444", "26350.00000000") + setText("A-new", "11111", "26354.20000000") +
             setText("B-old", "22222", "26354.99999999") + setText("E", "55555", "26350.00000000"));
    EXPECT_EQ(setsWithEpochs(fetch::mergeSets({first, second})),
              "A-old@26354.20000000/0 B-new@26355.00000000/0 C@26354.00000000/0 "
              "D@26350.00000000/1 E@26350.00000000/1");
    // Across the turn of the century the two-digit year still orders.
    const auto old = sets(setText("Y-1999", "66666", "99365.00000000"));
    const auto recent = sets(setText("Y-2000", "66666", "00001.00000000"));
    EXPECT_EQ(setsWithEpochs(fetch::mergeSets({recent, old})), "Y-2000@00001.00000000/0");
    EXPECT_EQ(setsWithEpochs(fetch::mergeSets({old, recent})), "Y-1999@00001.00000000/0");
}

// A source that repeats a satellite: the later epoch's lines in the first place, the list
// closed up behind it.
TEST(MergeSets, RepeatsWithinOneSourceMergeInPlace) {
    const auto repeating = sets(
        setText("A", "11111", "26354.10000000") + setText("B", "22222", "26354.10000000") +
        setText("A-again", "11111", "26355.00000000") + setText("C", "33333", "26354.10000000") +
        setText("B-older", "22222", "26353.00000000") + setText("D", "44444", "26354.10000000"));
    const auto later =
        sets(setText("C-new", "33333", "26356.00000000") + setText("E", "55555", "26354.10000000"));
    EXPECT_EQ(setsWithEpochs(fetch::mergeSets({repeating, later})),
              "A@26355.00000000/0 B@26354.10000000/0 C@26356.00000000/0 D@26354.10000000/0 "
              "E@26354.10000000/1");
}

TEST(MergeSets, EqualEpochsKeepTheFirstSeen) {
    const auto a = sets(setText("FIRST", "11111"));
    const auto b = sets(setText("SECOND", "11111"));
    EXPECT_EQ(names(fetch::mergeSets({a, b})), "FIRST");
}

TEST(SelectSatellites, KeepsTheListedNumbersInTheSetsOrder) {
    const auto all = sets(setText("A", "07530") + setText("B", "14781") + setText("C", "A1234"));
    EXPECT_EQ(names(fetch::selectSatellites(all, {"A1234", "7530", "99999"})), "A C");
}

} // namespace
} // namespace zvu::test
