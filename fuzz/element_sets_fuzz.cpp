// The element set checker and the merge on arbitrary answers.
//
// Input: the bytes of a source's answer.
//
// Properties: every set kept has two 69-character lines starting "1 " and "2 " with their
// checksums right and one catalogue number, a name of 1 to 24 printable ASCII characters
// without blanks at its ends, and an epoch no more than 30 days after the run; every dropped
// set, note or stray line points into the answer; an answer is cut exactly when it ends
// within a line; the element file written from the sets reads back as the same sets with
// nothing dropped, and is told as the same sets without reading it; a file of the same sets
// under other names (the answer's lines) told so gives the names the reader reads in it; the
// merge keeps each catalogue number once.
#include "fetch/element_file.h"
#include "fetch/element_sets.h"
#include "fetch/set_merge.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

using zvu::fetch::ElementSet;

void checkSet(const ElementSet& set) {
    ZVU_FUZZ_CHECK(set.line1.size() == 69 && set.line2.size() == 69);
    ZVU_FUZZ_CHECK(set.line1.compare(0, 2, "1 ") == 0 && set.line2.compare(0, 2, "2 ") == 0);
    ZVU_FUZZ_CHECK(set.line1[68] - '0' == zvu::fetch::elementChecksum(set.line1));
    ZVU_FUZZ_CHECK(set.line2[68] - '0' == zvu::fetch::elementChecksum(set.line2));
    ZVU_FUZZ_CHECK(!set.catalogue.empty());
    ZVU_FUZZ_CHECK(zvu::fetch::catalogueKey(set.line1.substr(2, 5)) == set.catalogue);
    ZVU_FUZZ_CHECK(zvu::fetch::catalogueKey(set.line2.substr(2, 5)) == set.catalogue);
    ZVU_FUZZ_CHECK(!set.name.empty() && set.name.size() <= zvu::fetch::kNameLength);
    ZVU_FUZZ_CHECK(std::all_of(set.name.begin(), set.name.end(),
                               [](char c) { return c >= 0x20 && c <= 0x7e; }));
    ZVU_FUZZ_CHECK(set.name.front() != ' ' && set.name.back() != ' ');
    // The run's time below is 2026-12-25, so no epoch lies past the end of January 2027.
    ZVU_FUZZ_CHECK(set.epoch >= 1957001LL * 100000000 && set.epoch < 2027025LL * 100000000);
}

bool sameSets(const std::vector<ElementSet>& a, const std::vector<ElementSet>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].line1 != b[i].line1 || a[i].line2 != b[i].line2 ||
            a[i].catalogue != b[i].catalogue || a[i].epoch != b[i].epoch)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    constexpr std::int64_t kNow = 1798234932; // 2026-12-25 21:42:12 UTC
    const zvu::fetch::ParsedSets parsed = zvu::fetch::parseElementSets(answer, kNow);
    const std::string_view text = answer.substr(answer.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    ZVU_FUZZ_CHECK(parsed.cut == (!text.empty() && text.back() != '\n'));
    const std::size_t lineCount =
        static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '\n')) + 1;
    for (const ElementSet& set : parsed.sets)
        checkSet(set);
    for (const zvu::fetch::DroppedSet& dropped : parsed.dropped)
        ZVU_FUZZ_CHECK(dropped.line >= 1 && static_cast<std::size_t>(dropped.line) <= lineCount);
    for (const zvu::fetch::SetNote& note : parsed.notes)
        ZVU_FUZZ_CHECK(note.line >= 1 && static_cast<std::size_t>(note.line) <= lineCount);

    const std::string file = zvu::fetch::elementFileText(parsed.sets);
    const zvu::fetch::ParsedSets reread = zvu::fetch::parseElementSets(file, kNow);
    ZVU_FUZZ_CHECK(reread.dropped.empty() && reread.notes.empty() && !reread.cut);
    ZVU_FUZZ_CHECK(sameSets(reread.sets, parsed.sets));

    std::vector<std::string_view> names;
    for (const ElementSet& set : parsed.sets)
        names.push_back(set.name);
    ZVU_FUZZ_CHECK(zvu::fetch::namesOfSameSets(file, parsed.sets) == names);

    std::string renamed;
    std::string_view lines = answer;
    for (const ElementSet& set : parsed.sets) {
        const std::size_t end = lines.find('\n');
        renamed.append(lines.substr(0, end)).append("\r\n");
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        renamed.append(set.line1.view()).append("\r\n").append(set.line2.view()).append("\r\n");
    }
    if (const auto given = zvu::fetch::namesOfSameSets(renamed, parsed.sets)) {
        const zvu::fetch::ParsedSets read = zvu::fetch::parseElementSets(renamed, kNow);
        ZVU_FUZZ_CHECK(read.dropped.empty() && read.notes.empty());
        ZVU_FUZZ_CHECK(read.sets.size() == parsed.sets.size() && given->size() == read.sets.size());
        for (std::size_t i = 0; i < read.sets.size() && i < given->size(); ++i)
            ZVU_FUZZ_CHECK(read.sets[i].name == (*given)[i] &&
                           read.sets[i].line1 == parsed.sets[i].line1 &&
                           read.sets[i].line2 == parsed.sets[i].line2);
    }

    const std::vector<ElementSet> merged = zvu::fetch::mergeSets({parsed.sets, reread.sets});
    std::set<std::string> catalogues;
    for (const ElementSet& set : merged)
        ZVU_FUZZ_CHECK(catalogues.insert(set.catalogue).second);
    ZVU_FUZZ_CHECK(merged.size() <= parsed.sets.size());
    return 0;
}
