// The element set checker and the merge on arbitrary answers.
//
// Input: the bytes of a source's answer.
//
// Properties: every set kept has two 69-character lines starting "1 " and "2 " with their
// checksums right and one catalogue number, and a name without line breaks; every dropped
// set or stray line points into the answer; the element file written from the sets reads
// back as the same sets with nothing dropped; the merge keeps each catalogue number once.
#include "element_file.h"
#include "element_sets.h"
#include "fuzz_support.h"
#include "set_merge.h"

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
    ZVU_FUZZ_CHECK(!set.name.empty() && set.name.find_first_of("\r\n") == std::string::npos);
    ZVU_FUZZ_CHECK(set.name.back() != ' ' && set.name.back() != '\t');
    ZVU_FUZZ_CHECK(set.epoch >= 1957001LL * 100000000 && set.epoch < 2056367LL * 100000000);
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
    const zvu::fetch::ParsedSets parsed = zvu::fetch::parseElementSets(answer);
    const std::size_t lineCount =
        static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '\n')) + 1;
    for (const ElementSet& set : parsed.sets)
        checkSet(set);
    for (const zvu::fetch::DroppedSet& dropped : parsed.dropped)
        ZVU_FUZZ_CHECK(dropped.line >= 1 && static_cast<std::size_t>(dropped.line) <= lineCount);

    const std::string file = zvu::fetch::elementFileText(parsed.sets);
    const zvu::fetch::ParsedSets reread = zvu::fetch::parseElementSets(file);
    ZVU_FUZZ_CHECK(reread.dropped.empty());
    ZVU_FUZZ_CHECK(sameSets(reread.sets, parsed.sets));

    const std::vector<ElementSet> merged = zvu::fetch::mergeSets({parsed.sets, reread.sets});
    std::set<std::string> catalogues;
    for (const ElementSet& set : merged)
        ZVU_FUZZ_CHECK(catalogues.insert(set.catalogue).second);
    ZVU_FUZZ_CHECK(merged.size() <= parsed.sets.size());
    return 0;
}
