// Covers: fetch/omm_conversion.cpp, fetch/decimal_text.cpp
// OMM records written as two-line sets, column for column, from their decimal text: one table
// of fields changed in the published pair, with the columns each must give or the reason the
// record has no two-line form.
#include "fetch/omm_conversion.h"
#include "tests/fetch/omm_fixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace zvu::test {
namespace {

using fetch::OmmRecord;
using Field = std::string OmmRecord::*;

// Drives fetch::toTwoLines from a table and checks the whole output lines, not just the field
// under test. A row gives the fields to change, if any, in a fresh copy of the published record,
// then either the text to expect at a column or a part of the reason for refusing. The table test
// lays that text over the published line and compares the first 68 columns, so a field that shifts
// its neighbours fails too. Two further tests cover blanks around values and the quoting of a bad
// one. Rows are filled by position, so the order of these members matters.
struct Case {
    const char* what;
    // The pointer to member lets one loop set any text field of OmmRecord. An empty list leaves
    // the record as published, as in the first two rows.
    std::vector<std::pair<Field, std::string>> fields; // changed from the published record
    // With 0 the text is laid over both lines, since each carries the catalogue number. Refusal
    // rows do not use this or the column.
    int line;                                          // 1 or 2; 0 is columns 3-7 of both
    std::size_t column;                                // 1-based, where written starts
    // Its length is also the number of columns replaced, so padding belongs in it: revolution 5 is
    // four blanks and a 5. A blank field must be given as blanks, because an empty string turns
    // the row into a refusal.
    std::string written;                               // empty: no two-line form
    // The default lets rows that expect lines leave this out. In a refusal row an empty text would
    // be found in any reason and prove only that no lines came back.
    std::string problem = {};                          // a part of the reason
};

// Parentheses give eight blanks, the width of columns 10 to 17; braces would take 8 and ' ' as two
// characters. The text is not empty, so a row using it still expects lines.
const std::string kBlankDesignator(8, ' ');

// In the exponent fields the point stands before the mantissa: 0.00012345 is 0.12345 times ten to
// the -3, written 12345-3. Rounding can carry into the exponent: 9.999995E-5 becomes 0.10000 times
// ten to the -3, written 10000-3. Below exponent -9 the mantissa gives up digits instead: 1.5E-14
// is 0.000015 times ten to the -9, rounded to 00002-9.
const std::vector<Case>& conversionCases() {
    static const std::vector<Case> cases = {
        {"the published pair, line 1", {}, 1, 1, kVanguardLine1},
        {"the published pair, line 2", {}, 2, 1, kVanguardLine2},
        // The terms: zero, negative, every exponent, mantissas rounding into the next one.
        {"zero first derivative", {{&OmmRecord::meanMotionDot, "0"}}, 1, 34, " .00000000"},
        {"minus zero derivative", {{&OmmRecord::meanMotionDot, "-0.0"}}, 1, 34, " .00000000"},
        {"derivative in exponent form",
         {{&OmmRecord::meanMotionDot, "1.37E-6"}},
         1,
         34,
         " .00000137"},
        {"derivative rounded", {{&OmmRecord::meanMotionDot, "-0.000000165"}}, 1, 34, "-.00000017"},
        {"largest derivative", {{&OmmRecord::meanMotionDot, ".99999999"}}, 1, 34, " .99999999"},
        {"zero second derivative", {{&OmmRecord::meanMotionDdot, "0.0E+0"}}, 1, 45, " 00000-0"},
        {"zero BSTAR", {{&OmmRecord::bstar, "0"}}, 1, 54, " 00000-0"},
        {"negative second derivative",
         {{&OmmRecord::meanMotionDdot, "-1.2345E-5"}},
         1,
         45,
         "-12345-4"},
        {"BSTAR in fixed form", {{&OmmRecord::bstar, "0.00012345"}}, 1, 54, " 12345-3"},
        {"exponent -9", {{&OmmRecord::bstar, "1.2345E-10"}}, 1, 54, " 12345-9"},
        {"exponent 0", {{&OmmRecord::bstar, ".5"}}, 1, 54, " 50000+0"},
        {"exponent +1", {{&OmmRecord::bstar, "1.5"}}, 1, 54, " 15000+1"},
        {"a half rounds up", {{&OmmRecord::bstar, "1.234565E-5"}}, 1, 54, " 12346-4"},
        {"below a half rounds down", {{&OmmRecord::bstar, "1.2345449E-5"}}, 1, 54, " 12345-4"},
        {"mantissa rounds into the next exponent",
         {{&OmmRecord::bstar, "9.999995E-5"}},
         1,
         54,
         " 10000-3"},
        {"negative mantissa rounds into the next exponent",
         {{&OmmRecord::meanMotionDdot, "-0.0000999996"}},
         1,
         45,
         "-10000-3"},
        {"rounds into exponent +1", {{&OmmRecord::bstar, "0.999996"}}, 1, 54, " 10000+1"},
        {"below exponent -9: the field's nearest value",
         {{&OmmRecord::bstar, "1.5E-14"}},
         1,
         54,
         " 00002-9"},
        {"far below exponent -9: zero", {{&OmmRecord::bstar, "-1E-20"}}, 1, 54, " 00000-0"},
        // Eccentricity near 0 and near 1, angles at their ends, the mean motion's digits.
        {"eccentricity near 0", {{&OmmRecord::eccentricity, ".00000004"}}, 2, 27, "0000000"},
        {"eccentricity rounding up from near 0",
         {{&OmmRecord::eccentricity, "5E-8"}},
         2,
         27,
         "0000001"},
        {"eccentricity near 1", {{&OmmRecord::eccentricity, "0.99999994"}}, 2, 27, "9999999"},
        {"inclination 0", {{&OmmRecord::inclination, "0"}}, 2, 9, "  0.0000"},
        {"inclination 180", {{&OmmRecord::inclination, "180"}}, 2, 9, "180.0000"},
        {"node 359.9999", {{&OmmRecord::raOfAscNode, "359.9999"}}, 2, 18, "359.9999"},
        {"perigee argument rounding to 0",
         {{&OmmRecord::argOfPericenter, "0.00004"}},
         2,
         35,
         "  0.0000"},
        {"mean anomaly rounding to 360",
         {{&OmmRecord::meanAnomaly, "359.99995"}},
         2,
         44,
         "360.0000"},
        {"mean motion kept digit for digit",
         {{&OmmRecord::meanMotion, "15.00555103"}},
         2,
         53,
         "15.00555103"},
        {"mean motion below 10", {{&OmmRecord::meanMotion, "1.0027"}}, 2, 53, " 1.00270000"},
        {"mean motion in exponent form", {{&OmmRecord::meanMotion, "1.5E1"}}, 2, 53, "15.00000000"},
        // Revolution numbers above 99999 keep their last five digits.
        {"revolution 121814", {{&OmmRecord::revAtEpoch, "121814"}}, 2, 64, "21814"},
        {"revolution 100000", {{&OmmRecord::revAtEpoch, "100000"}}, 2, 64, "    0"},
        {"revolution 5", {{&OmmRecord::revAtEpoch, "5"}}, 2, 64, "    5"},
        // The international designator: pieces of one to three letters, else blank.
        {"piece of one letter", {{&OmmRecord::objectId, "1998-067A"}}, 1, 10, "98067A  "},
        {"piece of two letters", {{&OmmRecord::objectId, "2013-066AE"}}, 1, 10, "13066AE "},
        {"piece of three letters", {{&OmmRecord::objectId, "2019-029BZZ"}}, 1, 10, "19029BZZ"},
        {"empty OBJECT_ID", {{&OmmRecord::objectId, ""}}, 1, 10, kBlankDesignator},
        {"piece of four letters",
         {{&OmmRecord::objectId, "1998-067ABCD"}},
         1,
         10,
         kBlankDesignator},
        {"launch of two digits", {{&OmmRecord::objectId, "1998-67A"}}, 1, 10, kBlankDesignator},
        {"small letter", {{&OmmRecord::objectId, "1998-067a"}}, 1, 10, kBlankDesignator},
        // The epoch: the day's fraction rounded to eight decimals (864 microseconds each).
        {"epoch with five digits of the second",
         {{&OmmRecord::epoch, "2020-10-13T04:52:48.47232"}},
         1,
         19,
         "20287.20333880"},
        {"epoch ending in Z",
         {{&OmmRecord::epoch, "2020-10-13T04:52:48.472320Z"}},
         1,
         19,
         "20287.20333880"},
        {"epoch with a blank for T",
         {{&OmmRecord::epoch, "2020-10-13 04:52:48.472320"}},
         1,
         19,
         "20287.20333880"},
        {"half a unit rounds up",
         {{&OmmRecord::epoch, "2020-01-01T00:00:00.000432"}},
         1,
         19,
         "20001.00000001"},
        {"below half a unit",
         {{&OmmRecord::epoch, "2020-01-01T00:00:00.000431999"}},
         1,
         19,
         "20001.00000000"},
        {"last day of a leap year",
         {{&OmmRecord::epoch, "2020-12-31T12:00:00"}},
         1,
         19,
         "20366.50000000"},
        {"rounds into the next year",
         {{&OmmRecord::epoch, "2021-12-31T23:59:59.9999999"}},
         1,
         19,
         "22001.00000000"},
        {"first two-line year",
         {{&OmmRecord::epoch, "1957-01-01T00:00:00"}},
         1,
         19,
         "57001.00000000"},
        {"last two-line year",
         {{&OmmRecord::epoch, "2056-12-31T00:00:00"}},
         1,
         19,
         "56366.00000000"},
        // Catalogue numbers in both lines, Alpha-5 from 100000.
        {"catalogue 99999", {{&OmmRecord::noradCatId, "99999"}}, 0, 3, "99999"},
        {"catalogue 100000", {{&OmmRecord::noradCatId, "100000"}}, 0, 3, "A0000"},
        {"catalogue 270446", {{&OmmRecord::noradCatId, "270446"}}, 0, 3, "T0446"},
        {"catalogue 339999", {{&OmmRecord::noradCatId, "339999"}}, 0, 3, "Z9999"},
        {"set number 9999", {{&OmmRecord::elementSetNo, "9999"}}, 1, 65, "9999"},
        {"set number 1", {{&OmmRecord::elementSetNo, "1"}}, 1, 65, "   1"},
        {"ephemeris type 4", {{&OmmRecord::ephemerisType, "4"}}, 1, 63, "4"},
        {"classification C", {{&OmmRecord::classificationType, "C"}}, 1, 8, "C"},

        // No two-line form: the record is dropped with the reason.
        {"catalogue 340000",
         {{&OmmRecord::noradCatId, "340000"}},
         1,
         0,
         "",
         "catalogue number 340000 has no two-line form"},
        {"catalogue not whole",
         {{&OmmRecord::noradCatId, "12.5"}},
         1,
         0,
         "",
         "NORAD_CAT_ID 12.5 is not a whole number"},
        {"catalogue negative", {{&OmmRecord::noradCatId, "-5"}}, 1, 0, "", "out of range"},
        {"catalogue missing", {{&OmmRecord::noradCatId, ""}}, 1, 0, "", "NORAD_CAT_ID is missing"},
        {"BSTAR of exponent +10",
         {{&OmmRecord::bstar, "1E9"}},
         1,
         0,
         "",
         "BSTAR 1E9 is out of range"},
        {"BSTAR rounding into exponent +10",
         {{&OmmRecord::bstar, "9.999996E8"}},
         1,
         0,
         "",
         "out of range"},
        {"derivative of 1",
         {{&OmmRecord::meanMotionDot, "1"}},
         1,
         0,
         "",
         "MEAN_MOTION_DOT 1 is out of range"},
        {"derivative rounding to 1",
         {{&OmmRecord::meanMotionDot, "-.999999995"}},
         1,
         0,
         "",
         "out of range"},
        {"huge derivative", {{&OmmRecord::meanMotionDot, "1e400"}}, 1, 0, "", "out of range"},
        {"eccentricity rounding to 1",
         {{&OmmRecord::eccentricity, "0.99999995"}},
         1,
         0,
         "",
         "ECCENTRICITY 0.99999995 is out of range"},
        {"eccentricity 1", {{&OmmRecord::eccentricity, "1"}}, 1, 0, "", "out of range"},
        {"negative eccentricity", {{&OmmRecord::eccentricity, "-0.1"}}, 1, 0, "", "out of range"},
        {"inclination above 180",
         {{&OmmRecord::inclination, "180.0001"}},
         1,
         0,
         "",
         "INCLINATION 180.0001 is out of range"},
        {"negative inclination", {{&OmmRecord::inclination, "-1"}}, 1, 0, "", "out of range"},
        {"node above 360", {{&OmmRecord::raOfAscNode, "360.00005"}}, 1, 0, "", "out of range"},
        {"mean motion 100", {{&OmmRecord::meanMotion, "100"}}, 1, 0, "", "out of range"},
        {"negative revolution", {{&OmmRecord::revAtEpoch, "-1"}}, 1, 0, "", "out of range"},
        {"ephemeris type 10", {{&OmmRecord::ephemerisType, "10"}}, 1, 0, "", "out of range"},
        {"set number 10000", {{&OmmRecord::elementSetNo, "10000"}}, 1, 0, "", "out of range"},
        {"small classification",
         {{&OmmRecord::classificationType, "u"}},
         1,
         0,
         "",
         "not one capital letter"},
        {"two classifications",
         {{&OmmRecord::classificationType, "UC"}},
         1,
         0,
         "",
         "not one capital letter"},
        {"no such day",
         {{&OmmRecord::epoch, "2021-02-29T00:00:00"}},
         1,
         0,
         "",
         "is not a UTC date and time"},
        {"date only", {{&OmmRecord::epoch, "2020-10-13"}}, 1, 0, "", "is not a UTC date"},
        {"hour 24", {{&OmmRecord::epoch, "2020-10-13T24:00:00"}}, 1, 0, "", "is not a UTC date"},
        {"point without digits",
         {{&OmmRecord::epoch, "2020-10-13T04:52:48."}},
         1,
         0,
         "",
         "is not a UTC date"},
        {"before 1957",
         {{&OmmRecord::epoch, "1956-12-31T23:59:59"}},
         1,
         0,
         "",
         "outside the years"},
        {"rounding past 2056",
         {{&OmmRecord::epoch, "2056-12-31T23:59:59.9999999"}},
         1,
         0,
         "",
         "outside the years"},
        {"epoch missing", {{&OmmRecord::epoch, " "}}, 1, 0, "", "EPOCH is missing"},
        {"name missing", {{&OmmRecord::objectName, ""}}, 1, 0, "", "OBJECT_NAME is missing"},
        {"name with a line break",
         {{&OmmRecord::objectName, "A\nB"}},
         1,
         0,
         "",
         "control character"},
        {"mean motion of letters",
         {{&OmmRecord::meanMotion, "abc"}},
         1,
         0,
         "",
         "MEAN_MOTION 'abc' is not a number"},
        {"two points", {{&OmmRecord::meanMotion, "1.2.3"}}, 1, 0, "", "is not a number"},
        {"hexadecimal", {{&OmmRecord::meanMotion, "0x10"}}, 1, 0, "", "is not a number"},
        {"not a number", {{&OmmRecord::inclination, "nan"}}, 1, 0, "", "is not a number"},
        {"exponent without digits", {{&OmmRecord::bstar, "1E"}}, 1, 0, "", "is not a number"},
    };
    // The table is a static local, built on the first call, so the reference stays valid after the
    // return.
    return cases;
}

// Refusals and conversions share one loop. A failed ASSERT ends the whole test, leaving the later
// rows unchecked, while a failed EXPECT lets the loop go on.
TEST(OmmConversion, WritesEachFieldInItsColumnsOrGivesTheReason) {
    for (const Case& c : conversionCases()) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so a changed field cannot carry over into the next one.
        OmmRecord record = vanguardRecord();
        for (const auto& [field, text] : c.fields)
            record.*field = text;
        const fetch::OmmConversion converted = fetch::toTwoLines(record);
        // A refusal row has to leave the loop body here, because the checks below dereference
        // lines.
        if (c.written.empty()) {
            EXPECT_FALSE(converted.lines);
            // Only a part has to match, so a row may quote the whole reason or just the words that
            // set it apart.
            EXPECT_NE(converted.problem.find(c.problem), std::string::npos) << converted.problem;
            continue;
        }
        ASSERT_TRUE(converted.lines) << converted.problem;
        // No row that expects lines changes OBJECT_NAME, so the published name holds for all of
        // them.
        EXPECT_EQ(converted.lines->name, "VANGUARD 1");
        const std::string* lines[2] = {&converted.lines->line1, &converted.lines->line2};
        const std::string published[2] = {kVanguardLine1, kVanguardLine2};
        // Both lines are checked in each row, so a change that leaks into the other line shows.
        // Counting from 1 matches Case::line.
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(n);
            const std::string& line = *lines[n - 1];
            // The length must be known before index 68, the last of the 69 columns, is read.
            ASSERT_EQ(line.size(), 69u) << line;
            // The check digit is compared with a sum over the converted line itself, because a
            // changed field can change the sum. That is also why the comparison with the published
            // line stops at column 68.
            EXPECT_EQ(line[68] - '0', publishedChecksum(line)) << line;
            std::string expected = published[n - 1];
            if (c.line == n || c.line == 0)
                expected.replace(c.column - 1, c.written.size(), c.written);
            // Every column but the checksum as expected: the field in its place, nothing moved.
            EXPECT_EQ(line.substr(0, 68), expected.substr(0, 68));
        }
    }
}

// The values are the published ones with blanks around them. The mean motion fills its eleven
// columns, so blanks carried along would push the revolution number and checksum out of place.
TEST(OmmConversion, TrimsTheNameAndCellBlanks) {
    OmmRecord record = vanguardRecord();
    record.objectName = "  VANGUARD 1  ";
    record.meanMotion = " 10.84869164 ";
    const fetch::OmmConversion converted = fetch::toTwoLines(record);
    ASSERT_TRUE(converted.lines) << converted.problem;
    EXPECT_EQ(converted.lines->name, "VANGUARD 1");
    // The whole line can be compared, checksum included, because no value differs from the
    // published record.
    EXPECT_EQ(converted.lines->line2, kVanguardLine2);
}

TEST(OmmConversion, QuotesOnlyAShortPrintablePartOfABadValue) {
    OmmRecord record = vanguardRecord();
    // These are 104 characters: a hundred letters, then an escape character and the rest of a
    // terminal sequence. The hexadecimal escape ends at the bracket, which is no hex digit.
    record.meanMotion = std::string(100, 'x') + "\x1b[2J";
    const fetch::OmmConversion converted = fetch::toTwoLines(record);
    ASSERT_FALSE(converted.lines);
    // Equality, not a search, so anything after the first 32 characters, the escape character
    // included, would fail the test. The dots stand for the other 72.
    EXPECT_EQ(converted.problem, "MEAN_MOTION '" + std::string(32, 'x') + "...' is not a number");
}

} // namespace
} // namespace zvu::test
