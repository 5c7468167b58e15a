// Covers: fetch/source_cache.cpp
// The source cache's files in the cache directory.
#include "source_cache.h"
#include "temp_config.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;

TEST(SourceCache, KeepsOneFileNamedByAHashOfTheUrl) {
    TempConfig config;
    const fs::path dir = config.root() / "cache" / "zvu";
    const fetch::SourceCache cache(dir);
    const std::string url = "http://127.0.0.1:1/../../etc/passwd?x=/tmp/y";
    EXPECT_EQ(cache.load(url), std::nullopt);

    const fetch::CachedAnswer answer{url, "\"abc\"", std::nullopt, 1798234932,
                                     "BODY\n\nwith blank lines\r\n"};
    std::string error;
    ASSERT_TRUE(cache.store(answer, error)) << error;
    ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    const fs::path file = fs::directory_iterator(dir)->path();
    EXPECT_EQ(file.parent_path(), dir);
    EXPECT_EQ(file.filename().string().rfind("source-", 0), 0u) << file;
    EXPECT_EQ(file.filename().string().size(), 7u + 16u) << file;

    const std::optional<fetch::CachedAnswer> loaded = cache.load(url);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->etag, "\"abc\"");
    EXPECT_EQ(loaded->lastModified, std::nullopt);
    EXPECT_EQ(loaded->answeredAt, 1798234932);
    EXPECT_EQ(loaded->body, answer.body);
    EXPECT_EQ(cache.load(url + "#other"), std::nullopt);

    // A file that names another URL (a hash collision) or is cut reads as no copy.
    const std::string bytes = readFile(file);
    config.writeFile(fs::relative(file, config.root()), bytes.substr(0, bytes.find("\n\n")));
    EXPECT_EQ(cache.load(url), std::nullopt);
}

} // namespace
} // namespace zvu::test
