// The source cache's reader on arbitrary records and bodies, as a disk or another program may
// leave them.
//
// Input: the record's bytes, then the body's, separated by 0x01.
//
// Properties: nothing crashes; a copy is taken only when its body has the length and the
// SHA-256 its record names, and then it reads back as stored; whatever load found, a store
// of a good copy then loads as that copy.
#include "fetch/source_cache.h"
#include "fuzz/fuzz_support.h"
#include "platform/digest.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using zvu::fuzz::scratchDirectory;
using zvu::fuzz::writeBytes;

constexpr const char* kUrl = "https://example.org/amateur.txt";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = zvu::fuzz::splitFields(data, size, 2);
    zvu::fuzz::clearScratchDirectory();
    const zvu::fetch::SourceCache cache(scratchDirectory());
    writeBytes(cache.metaFileFor(kUrl), fields[0]);
    writeBytes(cache.bodyFileFor(kUrl), fields[1]);

    const zvu::fetch::CacheLoad loaded = cache.load(kUrl);
    ZVU_FUZZ_CHECK(!(loaded.answer && loaded.damage));
    if (loaded.answer) {
        ZVU_FUZZ_CHECK(loaded.answer->url == kUrl);
        ZVU_FUZZ_CHECK(loaded.answer->body == fields[1]);
        ZVU_FUZZ_CHECK(loaded.answer->digest == zvu::platform::sha256Hex(fields[1]));
    }

    zvu::fetch::CachedAnswer answer;
    answer.url = kUrl;
    answer.answeredAt = 1798234932;
    answer.body = fields[1];
    std::string error;
    ZVU_FUZZ_CHECK(cache.store(answer, error));
    const zvu::fetch::CacheLoad stored = cache.load(kUrl);
    ZVU_FUZZ_CHECK(stored.answer && stored.answer->body == fields[1] &&
                   stored.answer->answeredAt == 1798234932);
    return 0;
}
