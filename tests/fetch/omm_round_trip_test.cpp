// Covers: fetch/answer_sets.cpp, fetch/omm_sets.cpp, fetch/omm_conversion.cpp (with
//         tests/fetch/omm_writer.cpp)
// Every set of the committed element files written as OMM CSV, JSON with numbers and JSON
// with strings, read back to the very same lines; a six-digit set comes back in Alpha-5.
#include "fetch/answer_sets.h"
#include "tests/fetch/element_fixtures.h"
#include "tests/fetch/omm_writer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#ifndef ZVU_EXAMPLES_DIR
#error "ZVU_EXAMPLES_DIR must name examples/keps"
#endif

namespace zvu::test {
namespace {

// Binary mode keeps the bytes as they are on disk, line ends included. A file that cannot be
// opened gives an empty string here, and the count of sets in the test then fails.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The published pair renumbered 270446: T0446, its checksums by the published rule.
const char* const kAlpha5Set =
    "NEW SAT\n"
    "1 T0446U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9997\n"
    "2 T0446  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218148\n";

TEST(OmmRoundTrip, EveryCommittedSetComesBackUnchangedFromCsvAndJson) {
    for (const char* file : {"orbs354n.ele", "orbs355n.ele"}) {
        SCOPED_TRACE(file);
        // The Alpha-5 set goes in last, so the last record below is the one with the six-digit
        // number.
        const std::string text = fileText(std::string(ZVU_EXAMPLES_DIR) + "/" + file) + kAlpha5Set;
        const fetch::ParsedSets original = fetch::parseElementSets(text, zvu::test::kFixtureNow);
        // The appended set is one of the 11. This stops the test before records.back() could meet
        // an empty vector.
        ASSERT_EQ(original.sets.size(), 11u);
        ASSERT_TRUE(original.dropped.empty());
        std::vector<fetch::OmmRecord> records;
        for (const fetch::ElementSet& set : original.sets)
            records.push_back(
                ommFromTwoLines(set.name, std::string(set.line1), std::string(set.line2)));
        // T stands at index 17 of the writer's letters, so 17 + 10 = 27 and 27 * 10000 + 446 =
        // 270446.
        EXPECT_EQ(records.back().noradCatId, "270446");

        struct Form {
            const char* what;
            std::string answer;
            fetch::AnswerFormat format;
        };
        const std::vector<Form> forms = {
            {"CSV", ommCsv(records), fetch::AnswerFormat::OmmCsv},
            {"JSON numbers", ommJson(records, JsonValues::Numbers), fetch::AnswerFormat::OmmJson},
            {"JSON strings", ommJson(records, JsonValues::Strings), fetch::AnswerFormat::OmmJson},
        };
        for (const Form& form : forms) {
            SCOPED_TRACE(form.what);
            const fetch::AnswerSets read = fetch::parseAnswer(form.answer, zvu::test::kFixtureNow);
            EXPECT_EQ(read.format, form.format);
            // The text after << is evaluated only when the expectation fails, so at(0) does not
            // throw on an empty list.
            EXPECT_TRUE(read.parsed.dropped.empty())
                << read.parsed.dropped.at(0).name << ": " << read.parsed.dropped.at(0).reason;
            // The loop below indexes the read sets by the original count, so a different count has
            // to end the test here.
            ASSERT_EQ(read.parsed.sets.size(), original.sets.size());
            for (std::size_t i = 0; i < original.sets.size(); ++i) {
                const fetch::ElementSet& back = read.parsed.sets[i];
                const fetch::ElementSet& sent = original.sets[i];
                EXPECT_EQ(back.name, sent.name);
                // The record has no field for a line's checksum digit, so equal lines also show
                // that the reader worked it out anew.
                EXPECT_EQ(back.line1, sent.line1);
                EXPECT_EQ(back.line2, sent.line2);
                EXPECT_EQ(back.catalogue, sent.catalogue);
                EXPECT_EQ(back.epoch, sent.epoch);
            }
        }
    }
}

} // namespace
} // namespace zvu::test
