// The OMM readers (CSV and JSON), the conversion to two-line sets and the telling of an
// answer's form, on arbitrary answers.
//
// Input: one byte choosing the reader ('c' CSV, 'j' JSON, anything else the form the content
// shows), then the bytes of a source's answer.
//
// Properties: every set kept has two 69-character lines starting "1 " and "2 " with their
// checksums right, one catalogue number and a name without line breaks; it reads back
// through the two-line reader unchanged, and written once more as OMM CSV and JSON it comes
// back as the same lines; every dropped entry points into the answer; a document fault
// gives no sets and one entry; JSON that does not parse, or an answer of no known form,
// gives no sets.
#include "fetch/answer_sets.h"
#include "fetch/element_sets.h"
#include "fetch/omm_sets.h"
#include "fuzz/fuzz_support.h"
#include "tests/fetch/omm_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zvu::fetch::ElementSet;
using zvu::fetch::ParsedSets;

void checkSet(const ElementSet& set) {
    ZVU_FUZZ_CHECK(set.line1.size() == 69 && set.line2.size() == 69);
    ZVU_FUZZ_CHECK(set.line1.compare(0, 2, "1 ") == 0 && set.line2.compare(0, 2, "2 ") == 0);
    ZVU_FUZZ_CHECK(set.line1[68] - '0' == zvu::fetch::elementChecksum(set.line1));
    ZVU_FUZZ_CHECK(set.line2[68] - '0' == zvu::fetch::elementChecksum(set.line2));
    ZVU_FUZZ_CHECK(!set.catalogue.empty());
    ZVU_FUZZ_CHECK(zvu::fetch::catalogueKey(set.line1.substr(2, 5)) == set.catalogue);
    ZVU_FUZZ_CHECK(!set.name.empty() && set.name.find_first_of("\r\n") == std::string::npos);
}

bool sameLines(const std::vector<ElementSet>& a, const std::vector<ElementSet>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const ElementSet& x, const ElementSet& y) {
               return x.name == y.name && x.line1 == y.line1 && x.line2 == y.line2 &&
                      x.catalogue == y.catalogue && x.epoch == y.epoch;
           });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char choice = static_cast<char>(data[0]);
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr std::int64_t kNow = 1798234932; // 2026-12-25 21:42:12 UTC
    const zvu::fetch::AnswerSets detected = zvu::fetch::parseAnswer(answer, kNow);
    const ParsedSets parsed =
        choice == 'c'   ? zvu::fetch::parseOmmSets(answer, zvu::fetch::OmmEncoding::Csv, kNow)
        : choice == 'j' ? zvu::fetch::parseOmmSets(answer, zvu::fetch::OmmEncoding::Json, kNow)
                        : detected.parsed;
    if (detected.format == zvu::fetch::AnswerFormat::None)
        ZVU_FUZZ_CHECK(detected.parsed.sets.empty() && detected.parsed.dropped.size() == 1);
    if (choice == 'j' && !nlohmann::json::accept(answer))
        ZVU_FUZZ_CHECK(parsed.sets.empty() && parsed.dropped.size() == 1);

    const std::size_t lineCount =
        static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '\n')) + 1;
    for (const zvu::fetch::DroppedSet& dropped : parsed.dropped)
        ZVU_FUZZ_CHECK(dropped.line >= 1 && static_cast<std::size_t>(dropped.line) <= lineCount);
    if (parsed.sets.empty())
        return 0;

    std::string twoLine;
    std::vector<zvu::fetch::OmmRecord> records;
    for (const ElementSet& set : parsed.sets) {
        checkSet(set);
        const std::string line1(set.line1);
        const std::string line2(set.line2);
        twoLine += set.name + "\n" + line1 + "\n" + line2 + "\n";
        records.push_back(zvu::test::ommFromTwoLines(set.name, line1, line2));
    }
    const ParsedSets reread = zvu::fetch::parseElementSets(twoLine, kNow);
    ZVU_FUZZ_CHECK(reread.dropped.empty() && sameLines(reread.sets, parsed.sets));
    std::vector<std::string> again = {zvu::test::ommCsv(records)};
    // JSON holds UTF-8 only: names of other bytes go round through the CSV alone.
    const bool asciiNames = std::all_of(records.begin(), records.end(), [](const auto& r) {
        return std::all_of(r.objectName.begin(), r.objectName.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    });
    if (asciiNames) {
        again.push_back(zvu::test::ommJson(records, zvu::test::JsonValues::Numbers));
        again.push_back(zvu::test::ommJson(records, zvu::test::JsonValues::Strings));
    }
    for (const std::string& answerAgain : again) {
        const ParsedSets back = zvu::fetch::parseAnswer(answerAgain, kNow).parsed;
        ZVU_FUZZ_CHECK(back.dropped.empty() && sameLines(back.sets, parsed.sets));
    }
    return 0;
}
