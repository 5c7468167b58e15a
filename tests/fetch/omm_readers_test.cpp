// Covers: fetch/omm_csv.cpp, fetch/omm_json.cpp, fetch/omm_record.cpp, fetch/answer_format.cpp,
//         fetch/omm_sets.cpp, fetch/answer_sets.cpp
// OMM answers as sources send them, in CSV and JSON, good and bad: their records, the form
// told from the content, and the checked sets they give.
#include "fetch/answer_format.h"
#include "fetch/answer_sets.h"
#include "fetch/omm_conversion.h"
#include "fetch/omm_csv.h"
#include "fetch/omm_json.h"
#include "fetch/omm_sets.h"
#include "tests/fetch/element_fixtures.h"
#include "tests/fetch/omm_fixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace zvu::test {
namespace {

using fetch::AnswerFormat;
using fetch::OmmDocumentFault;
using fetch::OmmRecord;

// Runs the OMM readers, the format detection and the path from an answer to checked sets against
// small documents built mostly from one published record. readCsv and readJson gather what a
// reader hands over record by record, together with its fault. Two kinds of failure are kept
// apart: a record's own problem, which leaves its neighbours usable, and a fault, which concerns
// the whole document. The later tests go through parseAnswer and parseOmmSets, where both kinds
// come out as dropped entries with a line and a reason.
struct Read {
    std::vector<OmmRecord> records;
    std::optional<OmmDocumentFault> fault;
};

Read readCsv(const std::string& text) {
    Read read;
    // The callback adds to read.records while the reader is running, so records handed over before
    // a fault remain beside it. The named r is an lvalue, so push_back copies it.
    read.fault = fetch::readOmmCsv(text, [&](OmmRecord&& r) { read.records.push_back(r); });
    return read;
}

Read readJson(const std::string& text) {
    Read read;
    read.fault = fetch::readOmmJson(text, [&](OmmRecord&& r) { read.records.push_back(r); });
    return read;
}

const std::string kHeader = kVanguardHeader;
const std::string kRecord = kVanguardCsv;

// The published record with another name cell.
std::string namedRecord(const std::string& nameCell) {
    // Cuts at the first comma and keeps it, which works because the published name has no comma.
    // The new cell goes in as it is, so a name that needs quotes must bring them.
    return nameCell + kRecord.substr(kRecord.find(','));
}

TEST(OmmCsv, QuotedCellsHoldCommasAndQuotes) {
    const std::string text = kHeader + "\r\n" + namedRecord("\"SAUDISAT 1C, (SO-50)\"") + "\r\n" +
                             namedRecord("\"THE \"\"BIRD\"\"\"") + "\r\n" + namedRecord("\"\"") +
                             "\r\n" + namedRecord("\",\"") + "\r\n" + namedRecord("LAST") + "\r\n";
    const Read read = readCsv(text);
    ASSERT_FALSE(read.fault);
    ASSERT_EQ(read.records.size(), 5u);
    EXPECT_EQ(read.records[0].objectName, "SAUDISAT 1C, (SO-50)");
    EXPECT_EQ(read.records[1].objectName, "THE \"BIRD\"");
    EXPECT_EQ(read.records[2].objectName, "");
    EXPECT_EQ(read.records[3].objectName, ",");
    EXPECT_EQ(read.records[4].objectName, "LAST");
    EXPECT_EQ(read.records[4].line, 6);
    for (const OmmRecord& record : read.records) {
        EXPECT_EQ(record.problem, "");
        EXPECT_EQ(record.epoch, "2020-10-13T04:52:48.472320");
        EXPECT_EQ(record.meanMotionDdot, "0"); // the last cell, its line end not in it
    }
}

TEST(OmmCsv, ReadsAnyColumnOrderLineEndAndByteOrderMark) {
    // Columns reversed, names in small letters, a column the conversion does not use, blank
    // lines; then the same with a byte-order mark and CR LF.
    const std::string header = "mean_motion_ddot,MEAN_MOTION_DOT,BSTAR,REV_AT_EPOCH,"
                               "ELEMENT_SET_NO,NORAD_CAT_ID,CLASSIFICATION_TYPE,EPHEMERIS_TYPE,"
                               "MEAN_ANOMALY,ARG_OF_PERICENTER,RA_OF_ASC_NODE,INCLINATION,"
                               "ECCENTRICITY,MEAN_MOTION,EPOCH,OBJECT_ID,CCSDS_OMM_VERS,"
                               "OBJECT_NAME";
    // The values follow the reversed header cell by cell, with 2.0 under CCSDS_OMM_VERS; if either
    // list changes, the other must follow.
    const std::string record = "0,-1.6E-7,-.22483E-4,21814,999,5,U,0,205.2356,162.2516,"
                               "225.5254,34.2443,.1845686,10.84869164,"
                               "2020-10-13T04:52:48.472320,1958-002B,2.0,VANGUARD 1";
    // The last text has no line end after its record, so the end of the text must close a line
    // too.
    for (const std::string& text :
         {header + "\n\n" + record + "\n\n", "\xEF\xBB\xBF" + header + "\r\n" + record + "\r\n",
          header + "\r\n" + record}) {
        const Read read = readCsv(text);
        ASSERT_FALSE(read.fault) << read.fault->reason;
        ASSERT_EQ(read.records.size(), 1u);
        // Converting checks the fields together: a cell filed under the wrong name would show in
        // the two lines.
        const fetch::OmmConversion converted = fetch::toTwoLines(read.records[0]);
        ASSERT_TRUE(converted.lines) << converted.problem;
        EXPECT_EQ(converted.lines->line1, kVanguardLine1);
        EXPECT_EQ(converted.lines->line2, kVanguardLine2);
    }
}

TEST(OmmCsv, ALineThatDoesNotMatchTheHeaderCarriesItsProblem) {
    struct Case {
        std::string line;
        const char* problem;
    };
    // An added cell gives 18 against 17, and cutting at the last comma gives 16. A line break ends
    // the line even inside quotes, so the split name counts as an unclosed cell and does not draw
    // in the lines after it.
    const std::vector<Case> cases = {
        {kRecord + ",extra", "the line has 18 cells, the header 17"},
        {kRecord.substr(0, kRecord.rfind(',')), "the line has 16 cells, the header 17"},
        {namedRecord("\"OPEN"), "a quoted cell does not end"},
        {"\"NAME WITH A LINE BREAK\r\nSPLIT\"" + kRecord.substr(kRecord.find(',')),
         "a quoted cell does not end"},
        {namedRecord("\"CLOSED\" TOO SOON"), "text follows a quoted cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Read read = readCsv(kHeader + "\n" + kRecord + "\n" + c.line + "\n" + kRecord);
        ASSERT_FALSE(read.fault);
        // At least three, not exactly three: the name with a line break spreads over two lines and
        // can give a record for each. The good record at the end is therefore reached with back().
        ASSERT_GE(read.records.size(), 3u);
        EXPECT_EQ(read.records[0].problem, "");
        EXPECT_EQ(read.records[1].problem, c.problem);
        EXPECT_EQ(read.records[1].line, 3);
        // The line's fault stays on its line: the record after it is whole.
        EXPECT_EQ(read.records.back().problem, "");
        EXPECT_EQ(read.records.back().objectName, "VANGUARD 1");
    }
}

TEST(OmmCsv, AHeaderWithoutANeededFieldIsNoOmmCsv) {
    std::string noBstar = kHeader;
    noBstar.replace(noBstar.find("BSTAR,"), 6, "");
    const Read read = readCsv(noBstar + "\n" + kRecord + "\n");
    ASSERT_TRUE(read.fault);
    EXPECT_EQ(read.fault->reason, "the CSV header has no BSTAR column");
    // A missing column would spoil every line alike, so it is a fault of the document and no
    // record is handed over.
    EXPECT_TRUE(read.records.empty());

    EXPECT_EQ(readCsv("\n \n").fault->reason, "the answer holds no CSV header");
    // Without OBJECT_ID the sets are whole, their designator columns blank.
    std::string noId = kHeader;
    // Name and cell are each removed with their comma, ten characters both times, so header and
    // record still agree at 16 cells.
    noId.replace(noId.find("OBJECT_ID,"), 10, "");
    std::string record = kRecord;
    record.replace(record.find("1958-002B,"), 10, "");
    ASSERT_FALSE(readCsv(noId + "\n" + record).fault);
}

// One record as the source's JSON has it, values as numbers, and as strings of the same text.
const std::string kJsonNumbers =
    R"({"OBJECT_NAME": "VANGUARD 1", "OBJECT_ID": "1958-002B", "EPOCH": "2020-10-13T04:52:48.472320",)"
    R"( "MEAN_MOTION": 10.84869164, "ECCENTRICITY": 0.1845686, "INCLINATION": 34.2443,)"
    R"( "RA_OF_ASC_NODE": 225.5254, "ARG_OF_PERICENTER": 162.2516, "MEAN_ANOMALY": 205.2356,)"
    R"( "EPHEMERIS_TYPE": 0, "CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": 5, "ELEMENT_SET_NO": 999,)"
    R"( "REV_AT_EPOCH": 21814, "BSTAR": -2.2483e-05, "MEAN_MOTION_DOT": -1.6e-07,)"
    R"( "MEAN_MOTION_DDOT": 0})";
// Some of these texts, such as .1845686 and -.22483E-4, could not stand as bare JSON numbers,
// which need a digit before the point.
const std::string kJsonStrings =
    R"({"OBJECT_NAME": "VANGUARD 1", "OBJECT_ID": "1958-002B", "EPOCH": "2020-10-13T04:52:48.472320",)"
    R"( "MEAN_MOTION": "10.84869164", "ECCENTRICITY": ".1845686", "INCLINATION": "34.2443",)"
    R"( "RA_OF_ASC_NODE": "225.5254", "ARG_OF_PERICENTER": "162.2516", "MEAN_ANOMALY": "205.2356",)"
    R"( "EPHEMERIS_TYPE": "0", "CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": "5",)"
    R"( "ELEMENT_SET_NO": "999", "REV_AT_EPOCH": "21814", "BSTAR": "-.22483E-4",)"
    R"( "MEAN_MOTION_DOT": "-1.6E-7", "MEAN_MOTION_DDOT": "0"})";

// Checks the kept text first, then the conversion: -2.2483e-05 and -.22483E-4 differ as text but
// are one value, so all the records must give the published lines.
TEST(OmmJson, KeepsNumbersAsWrittenAndReadsNumbersInStrings) {
    const Read numbers = readJson("[" + kJsonNumbers + "]");
    ASSERT_FALSE(numbers.fault) << numbers.fault->reason;
    ASSERT_EQ(numbers.records.size(), 1u);
    EXPECT_EQ(numbers.records[0].meanMotion, "10.84869164");
    EXPECT_EQ(numbers.records[0].bstar, "-2.2483e-05");
    EXPECT_EQ(numbers.records[0].noradCatId, "5");
    EXPECT_EQ(numbers.records[0].meanMotionDdot, "0");

    const Read strings = readJson("[\n" + kJsonStrings + ",\n" + kJsonNumbers + "\n]");
    ASSERT_FALSE(strings.fault) << strings.fault->reason;
    ASSERT_EQ(strings.records.size(), 2u);
    EXPECT_EQ(strings.records[0].bstar, "-.22483E-4");
    EXPECT_EQ(strings.records[0].line, 2);
    EXPECT_EQ(strings.records[1].line, 3);
    for (const OmmRecord& record : {numbers.records[0], strings.records[0], strings.records[1]}) {
        const fetch::OmmConversion converted = fetch::toTwoLines(record);
        ASSERT_TRUE(converted.lines) << converted.problem;
        EXPECT_EQ(converted.lines->line1, kVanguardLine1);
        EXPECT_EQ(converted.lines->line2, kVanguardLine2);
    }
}

TEST(OmmJson, SkipsOtherKeysAndTakesNullAsAbsent) {
    // The BSTAR of 9 lies inside USER_DEFINED and must not reach the record, whose own BSTAR is
    // null; an empty bstar proves both. The array given as MEAN_MOTION becomes the record's
    // problem, while the document stays usable.
    const Read read = readJson(
        R"([{"CCSDS_OMM_VERS": "2.0", "USER_DEFINED": {"BSTAR": 9, "list": [1, {"x": 2}]},)"
        R"( "object_name": "SMALL KEYS", "BSTAR": null, "MEAN_MOTION": [15.0]}])");
    ASSERT_FALSE(read.fault) << read.fault->reason;
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].objectName, "SMALL KEYS");
    EXPECT_EQ(read.records[0].bstar, "");
    EXPECT_EQ(read.records[0].meanMotion, "");
    EXPECT_EQ(read.records[0].problem, "MEAN_MOTION is neither a number nor a text");
    EXPECT_FALSE(readJson("[]").fault);
}

TEST(OmmJson, ADocumentCutShortOrOfAnotherShapeIsUnusableAsAWhole) {
    const std::string whole = "[" + kJsonNumbers + ",\n" + kJsonStrings + "]";
    // Tries every length short of the whole, from the empty text up. Some cuts fall after the
    // first object is complete, and even then parseOmmSets must give no set.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const Read read = readJson(whole.substr(0, cut));
        ASSERT_TRUE(read.fault) << "cut at " << cut;
        EXPECT_NE(read.fault->reason.find("cut short"), std::string::npos) << read.fault->reason;
        EXPECT_TRUE(fetch::parseOmmSets(whole.substr(0, cut), fetch::OmmEncoding::Json,
                                        zvu::test::kFixtureNow)
                        .sets.empty())
            << "cut at " << cut;
    }
    // These texts are well-formed JSON of the wrong shape, so the reason is not a cut. In the row
    // ending in 3 a good object comes first and does not save the document.
    for (const std::string& text :
         {std::string(R"({"OBJECT_NAME": "X"})"), std::string("[1, 2]"), "[[" + kJsonNumbers + "]]",
          "[" + kJsonNumbers + ", 3]", std::string("\"text\""), std::string("null")}) {
        SCOPED_TRACE(text);
        const Read read = readJson(text);
        ASSERT_TRUE(read.fault);
        EXPECT_EQ(read.fault->reason, "the JSON document is not an array of objects");
    }
    const Read trailing = readJson("[" + kJsonNumbers + "]\n<html>");
    ASSERT_TRUE(trailing.fault);
    EXPECT_EQ(trailing.fault->line, 2);
}

TEST(AnswerFormat, IsToldByTheContentAlone) {
    struct Case {
        std::string answer;
        AnswerFormat format;
    };
    const std::string set = std::string("VANGUARD 1\n") + kVanguardLine1 + "\n" + kVanguardLine2;
    // A header with name, epoch and catalogue number is enough to be told as CSV, so detection
    // asks less than readOmmCsv, which also needs BSTAR. JSON must be complete: without its
    // closing bracket the answer is None. So is a good set inside an HTML page.
    const std::vector<Case> cases = {
        {set + "\n", AnswerFormat::TwoLine},
        {std::string("\r\n") + kVanguardLine1 + "\r\n" + kVanguardLine2 + "\r\n",
         AnswerFormat::TwoLine},
        {kHeader + "\n" + kRecord + "\n", AnswerFormat::OmmCsv},
        {"\xEF\xBB\xBF\"OBJECT_NAME\",\"EPOCH\",\"NORAD_CAT_ID\"\r\n", AnswerFormat::OmmCsv},
        {"[" + kJsonNumbers + "]", AnswerFormat::OmmJson},
        {"\xEF\xBB\xBF [\n  " + kJsonStrings + "\n]\n", AnswerFormat::OmmJson},
        {"[]", AnswerFormat::OmmJson},
        {"[" + kJsonNumbers, AnswerFormat::None}, // cut short
        {std::string("[").append(kJsonNumbers, 0, 40), AnswerFormat::None},
        {"No GP data found", AnswerFormat::None},
        {"<!DOCTYPE html>\n<html><body><pre>\n" + set + "\n</pre></body></html>\n",
         AnswerFormat::None},
        {"<?xml version=\"1.0\"?>\n<ndm></ndm>", AnswerFormat::None},
        {R"({"error": "too many requests"})", AnswerFormat::None},
        {"[1, 2]", AnswerFormat::None},
        {"OBJECT_NAME,EPOCH\nX,2020\n", AnswerFormat::None},
        {"", AnswerFormat::None},
        {" \r\n\t", AnswerFormat::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fetch::detectAnswerFormat(c.answer), c.format) << c.answer;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The text must contain from: otherwise find returns npos and replace throws. Only the first
    // match is changed.
    return text.replace(text.find(from), from.size(), to);
}

TEST(OmmSets, ConvertsAndChecksEachRecordAndDropsThoseWithoutATwoLineForm) {
    const std::string text = kHeader + "\n" + kRecord + "\n" +
                             replaced(namedRecord("HUGE"), ",U,5,", ",U,400000,") + "\n" +
                             // a name the two-line reader would take for an element line
                             namedRecord("1 FIRST") + "\n" + namedRecord("\"BAD\x1b NAME\"") +
                             "\n" + namedRecord("LAST") + "\n";
    const fetch::AnswerSets answer = fetch::parseAnswer(text, zvu::test::kFixtureNow);
    EXPECT_EQ(answer.format, AnswerFormat::OmmCsv);
    const fetch::ParsedSets& parsed = answer.parsed;
    ASSERT_EQ(parsed.sets.size(), 2u);
    EXPECT_EQ(parsed.sets[0].name, "VANGUARD 1");
    EXPECT_EQ(parsed.sets[0].line1, kVanguardLine1);
    EXPECT_EQ(parsed.sets[0].line2, kVanguardLine2);
    EXPECT_EQ(parsed.sets[0].catalogue, "5");
    // Year, day of the year and eight decimals of the day form one whole number: 2020, 287 and
    // .20333880 give 202028720333880. LL keeps the product from overflowing a 32-bit int.
    EXPECT_EQ(parsed.sets[0].epoch, 2020287LL * 100000000 + 20333880);
    EXPECT_EQ(parsed.sets[1].name, "LAST");
    ASSERT_EQ(parsed.dropped.size(), 3u);
    EXPECT_EQ(parsed.dropped[0].line, 3);
    EXPECT_EQ(parsed.dropped[0].name, "HUGE");
    EXPECT_EQ(parsed.dropped[0].reason,
              "catalogue number 400000 has no two-line form (above 339999)");
    EXPECT_EQ(parsed.dropped[1].line, 4);
    EXPECT_EQ(parsed.dropped[1].name, "1 FIRST");
    EXPECT_NE(parsed.dropped[1].reason.find("does not read back"), std::string::npos);
    // The escape character comes out as a question mark, so the name of a dropped record stays
    // printable.
    EXPECT_EQ(parsed.dropped[2].name, "BAD? NAME");
    EXPECT_EQ(parsed.dropped[2].reason, "OBJECT_NAME holds a control character");
}

TEST(OmmSets, AnAnswerOfNoKnownFormOrABrokenDocumentGivesNoSets) {
    // The whole answer fails in three ways: no known form, a bracket too many, and a cut in the
    // second object. Each gives one entry for the document, not one per record, and it has no name
    // even though CUT stands complete in the text.
    for (const std::string& text :
         {std::string("No GP data found"), "[" + kJsonNumbers + ",\n" + kJsonNumbers + "]]",
          "[" + kJsonNumbers + ",\n{\"OBJECT_NAME\": \"CUT\", \"EPOCH\": \"2020-10-1"}) {
        SCOPED_TRACE(text);
        const fetch::ParsedSets parsed = fetch::parseAnswer(text, zvu::test::kFixtureNow).parsed;
        EXPECT_TRUE(parsed.sets.empty());
        ASSERT_EQ(parsed.dropped.size(), 1u);
        EXPECT_EQ(parsed.dropped[0].name, "");
        EXPECT_NE(parsed.dropped[0].reason, "");
    }
    const fetch::ParsedSets cut =
        fetch::parseAnswer("[\n" + kJsonNumbers + ",\n{\"OBJECT", zvu::test::kFixtureNow).parsed;
    ASSERT_EQ(cut.dropped.size(), 1u);
    EXPECT_EQ(cut.dropped[0].line, 3);
    EXPECT_NE(cut.dropped[0].reason.find("cut short"), std::string::npos) << cut.dropped[0].reason;
    // A JSON document whose fault comes after a good record uses none of it.
    const fetch::ParsedSets broken =
        fetch::parseOmmSets("[" + kJsonNumbers + ",\n" + kJsonNumbers + "]]",
                            fetch::OmmEncoding::Json, zvu::test::kFixtureNow);
    EXPECT_TRUE(broken.sets.empty());
    EXPECT_EQ(broken.dropped.at(0).line, 2);
}

} // namespace
} // namespace zvu::test
