// Covers: fetch/catalogue_number.cpp, catalogueKey in fetch/element_sets.cpp
// Catalogue numbers in the five columns (digits, then Alpha-5) and as keys in every form.
#include "fetch/catalogue_number.h"
#include "fetch/element_sets.h"
#include "tests/fetch/element_fixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using fetch::catalogueField;
using fetch::catalogueKey;
using fetch::catalogueNumber;

TEST(CatalogueNumber, WritesFiveColumnsAndAlpha5UpTo339999) {
    struct Case {
        std::uint32_t number;
        std::optional<std::string> field;
    };
    const std::vector<Case> cases = {
        {0, "00000"},           {7530, "07530"},   {99999, "99999"},  {100000, "A0000"},
        {100001, "A0001"},      {179999, "H9999"}, {180000, "J0000"}, {229999, "N9999"},
        {230000, "P0000"},      {270446, "T0446"}, {339999, "Z9999"}, {340000, std::nullopt},
        {999999, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(catalogueField(c.number), c.field);
        if (c.field) {
            EXPECT_EQ(catalogueNumber(*c.field), c.number);
        }
    }
}

TEST(CatalogueNumber, ReadsDigitsAndAlpha5AndRefusesTheRest) {
    EXPECT_EQ(catalogueNumber(" 7530"), 7530u);
    EXPECT_EQ(catalogueNumber("T0446"), 270446u);
    EXPECT_EQ(catalogueNumber("123456789"), 123456789u);
    // I and O are not Alpha-5 letters (they read as 1 and 0); nor are small letters.
    for (const char* bad : {"I0001", "O1234", "t0446", "1234567890", "T446", "TT446", "T04467", "",
                            " ", "-1", "+5", "7 530", "0x1F"})
        EXPECT_EQ(catalogueNumber(bad), std::nullopt) << bad;
}

TEST(CatalogueNumber, EveryFormOfANumberGivesOneKey) {
    struct Case {
        std::vector<std::string> forms;
        std::string key;
    };
    const std::vector<Case> cases = {
        {{"7530", "07530", " 7530", "000007530", "7530 "}, "7530"},
        {{"0", "00000"}, "0"},
        {{"270446", "T0446", " T0446", "000270446"}, "T0446"},
        {{"100000", "A0000"}, "A0000"},
        {{"339999", "Z9999"}, "Z9999"},
        {{"340000", "0340000"}, "340000"},
        {{"999999999"}, "999999999"},
    };
    for (const Case& c : cases) {
        for (const std::string& form : c.forms)
            EXPECT_EQ(catalogueKey(form), c.key) << "'" << form << "'";
    }
    for (const char* bad : {"I0446", "O0001", "1234567890", "AB123", "12x"})
        EXPECT_EQ(catalogueKey(bad), "") << bad;
}

// The published pair's lines with T0446 for 00005. The checksum counts a letter as 0: the
// digits of the number go from 0+0+0+0+5 to 0+4+4+6, so 8 becomes (8 - 5 + 14) mod 10 = 7
// on line 1 and 9 becomes 8 on line 2.
TEST(CatalogueNumber, TwoLineSetsInAlpha5ReadWithTheLetterCountingZero) {
    const std::string line1 =
        "1 T0446U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9997";
    const std::string line2 =
        "2 T0446  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218148";
    EXPECT_EQ(fetch::elementChecksum(line1), 7);
    EXPECT_EQ(fetch::elementChecksum(line2), 8);
    const fetch::ParsedSets parsed =
        fetch::parseElementSets("NEW\n" + line1 + "\n" + line2 + "\n", zvu::test::kFixtureNow);
    ASSERT_EQ(parsed.sets.size(), 1u);
    EXPECT_EQ(parsed.sets[0].catalogue, catalogueKey("270446"));

    // With I in place of T, and the checksums made right for it, the set is still refused.
    std::string withI1 = line1;
    std::string withI2 = line2;
    withI1[2] = withI2[2] = 'I';
    const fetch::ParsedSets refused =
        fetch::parseElementSets("NEW\n" + withI1 + "\n" + withI2 + "\n", zvu::test::kFixtureNow);
    EXPECT_TRUE(refused.sets.empty());
    ASSERT_EQ(refused.dropped.size(), 1u);
    EXPECT_NE(refused.dropped[0].reason.find("no catalogue number"), std::string::npos)
        << refused.dropped[0].reason;
}

} // namespace
} // namespace zvu::test
