// Covers: fetch/source_cache.cpp, fetch/file_bytes.cpp
// The source cache's files in the cache directory: a body and its record, checked on every
// read, the record alone rewritten by a renewal.
#include "fetch/source_cache.h"
#include "tests/support/file_identity.h"
#include "tests/support/temp_config.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;
using fetch::CachedAnswer;
using fetch::CacheLoad;

// A set makes the comparison independent of the directory's order, and comparing whole sets also
// reveals leftover files. The iterator throws if the directory does not exist.
std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// GoogleTest builds this fixture anew for each test, so changes to answer or to the cache
// directory do not reach the next one. The members depend on their order: dir needs config, cache
// needs dir and answer needs url.
class SourceCache : public ::testing::Test {
protected:
    // A failed ASSERT leaves this helper only, and the calling test goes on to its next line.
    void store(const CachedAnswer& answer) {
        std::string error;
        ASSERT_TRUE(cache.store(answer, error)) << error;
    }

    TempConfig config;
    fs::path dir = config.root() / "cache" / "zvu";
    fetch::SourceCache cache{dir};
    // Slashes, dots and a query in the URL would lead out of the directory if it were used as a
    // file name.
    std::string url = "http://127.0.0.1:1/../../etc/passwd?x=/tmp/y";
    CachedAnswer answer{url, "\"abc\"", std::nullopt, 1798234932, "abc", {}, {}};
};

TEST_F(SourceCache, KeepsTheBodyAndItsRecordNamedByAHashOfTheUrl) {
    // An empty cache gives neither an answer nor damage. Damage is kept for a copy that exists but
    // fails its checks.
    const CacheLoad none = cache.load(url);
    EXPECT_FALSE(none.answer.has_value());
    EXPECT_FALSE(none.damage.has_value());

    store(answer);
    const std::string base = cache.bodyFileFor(url).stem().string();
    EXPECT_EQ(base.rfind("source-", 0), 0u) << base;
    // The 7 characters of "source-" and 16 more, whatever the length of the URL.
    EXPECT_EQ(base.size(), 7u + 16u) << base;
    // The exact set also shows that the store leaves no temporary file behind.
    EXPECT_EQ(entriesOf(dir), (std::set<std::string>{base + ".body", base + ".meta"}));
    EXPECT_EQ(readFile(cache.bodyFileFor(url)), "abc");
    // The record holds the body's length and its SHA-256 (the published digest of "abc").
    EXPECT_EQ(readFile(cache.metaFileFor(url)),
              "zvufetch source cache 2\nurl " + url +
                  "\netag \"abc\"\nanswered 1798234932\nlength 3\n"
                  "sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n");

    const CacheLoad loaded = cache.load(url);
    ASSERT_TRUE(loaded.answer.has_value()) << loaded.damage.value_or("");
    EXPECT_EQ(loaded.answer->etag, "\"abc\"");
    EXPECT_EQ(loaded.answer->lastModified, std::nullopt);
    EXPECT_EQ(loaded.answer->answeredAt, 1798234932);
    EXPECT_EQ(loaded.answer->body, "abc");
    // A record of another URL (a hash collision) is no copy of this one, and no damage.
    const CacheLoad other = fetch::SourceCache(dir).load(url + "#other");
    EXPECT_FALSE(other.answer.has_value());
    EXPECT_FALSE(other.damage.has_value());
}

// Each case stores a good copy, spoils one of its two files, expects a load without an answer but
// with the reason, and drops the copy so that the next case starts from an empty directory.
TEST_F(SourceCache, ACutChangedOrUnreadableCopyIsDamaged) {
    // 24 bytes of text, 4000 of 'x' and a line end make the 4025 bytes named in the first case.
    // The blank line and the CR LF show that the body may hold what looks like a separator.
    const std::string body = "BODY\n\nwith blank lines\r\n" + std::string(4000, 'x') + "\n";
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture the fixture and get the cache
        // and the URL as arguments.
        void (*spoil)(const fetch::SourceCache&, const std::string& url);
        const char* damage;
    } cases[] = {
        {"body cut",
         [](const fetch::SourceCache& c, const std::string& u) {
             fs::resize_file(c.bodyFileFor(u), 400);
         },
         "its body has 400 bytes, 4025 were stored"},
        {"body changed, same length",
         [](const fetch::SourceCache& c, const std::string& u) {
             // Offset 2000 lies within the run of 'x', so one byte changes and the length stays.
             // The digest is what can tell the difference.
             std::string bytes = readFile(c.bodyFileFor(u));
             bytes[2000] = 'y';
             std::ofstream(c.bodyFileFor(u), std::ios::binary) << bytes;
         },
         "SHA-256 differs"},
        {"body gone",
         [](const fetch::SourceCache& c, const std::string& u) { fs::remove(c.bodyFileFor(u)); },
         "its body cannot be read"},
        {"record cut",
         [](const fetch::SourceCache& c, const std::string& u) {
             // The record ends with its digest line, so 10 bytes less take the line end and the
             // last 9 of the 64 hex digits.
             fs::resize_file(c.metaFileFor(u), fs::file_size(c.metaFileFor(u)) - 10);
         },
         "its record cannot be read"},
        {"record garbage",
         [](const fetch::SourceCache& c, const std::string& u) {
             std::ofstream(c.metaFileFor(u), std::ios::binary) << "\x1b[2J garbage\n";
         },
         "its record cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer.body = body;
        store(answer);
        c.spoil(cache, url);
        const CacheLoad loaded = cache.load(url);
        EXPECT_FALSE(loaded.answer.has_value());
        ASSERT_TRUE(loaded.damage.has_value());
        EXPECT_NE(loaded.damage->find(c.damage), std::string::npos) << *loaded.damage;
        // The drop has to cope with a body that is already gone and still remove the record.
        cache.drop(url);
        EXPECT_EQ(entriesOf(dir), std::set<std::string>{});
    }
}

TEST_F(SourceCache, ARenewalRewritesOnlyTheRecord) {
    answer.body = std::string(100000, 'b');
    store(answer);
    const std::optional<std::string> before = fileIdentity(cache.bodyFileFor(url));
    ASSERT_TRUE(before.has_value());

    CachedAnswer loaded = *cache.load(url).answer;
    loaded.body = std::string(); // a run lets the bytes go once it has read them
    loaded.answeredAt += 7200;
    loaded.lastModified = "Fri, 25 Dec 2026 10:00:00 GMT";
    std::string error;
    // The renewal gets an empty body, yet the load below must pass the length and digest checks.
    // The record therefore has to keep the values of the stored 100000 bytes and not take them
    // from loaded.body.
    ASSERT_TRUE(cache.renew(loaded, error)) << error;

    EXPECT_EQ(fileIdentity(cache.bodyFileFor(url)), before) << "the body was rewritten";
    const CacheLoad renewed = cache.load(url);
    ASSERT_TRUE(renewed.answer.has_value()) << renewed.damage.value_or("");
    EXPECT_EQ(renewed.answer->answeredAt, 1798234932 + 7200);
    EXPECT_EQ(renewed.answer->lastModified, "Fri, 25 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(renewed.answer->body, answer.body);
}

TEST_F(SourceCache, ACopyOfTheFirstFormatIsNoneAndGoesWithTheNextStore) {
    // One file: a header, an empty line, the body.
    const fs::path old = cache.bodyFileFor(url).replace_extension();
    // The old single file has the name of the body file without its extension. writeFile takes a
    // path relative to the configuration root.
    config.writeFile(fs::relative(old, config.root()),
                     "zvufetch source cache 1\nurl " + url + "\nanswered 1798234932\n\nabc");
    // An old copy counts as nothing cached and not as damage. The file stays until the store below
    // removes it.
    const CacheLoad loaded = cache.load(url);
    EXPECT_FALSE(loaded.answer.has_value());
    EXPECT_FALSE(loaded.damage.has_value());
    store(answer);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(cache.load(url).answer.has_value());
}

TEST_F(SourceCache, ALineBreakInAValidatorIsRefused) {
    // The record holds one field a line, so this etag would add a second url line to it.
    answer.etag = "\"a\"\nurl http://elsewhere/";
    std::string error;
    EXPECT_FALSE(cache.store(answer, error));
    EXPECT_EQ(error, "a line break in the URL or a validator");
    // Holds for a missing directory as well as an empty one. exists() comes first because
    // is_empty() throws on a missing path.
    EXPECT_FALSE(fs::exists(dir) && !fs::is_empty(dir));
}

} // namespace
} // namespace zvu::test
