#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zvu::fetch {

// The last good answer of one source, with what is needed to ask politely next time.
struct CachedAnswer {
    std::string url;
    std::optional<std::string> etag;
    std::optional<std::string> lastModified;
    std::int64_t answeredAt = 0; // seconds since 1970 (UTC) of the source's last answer
    std::string body;
};

// One file per source in a cache directory, named by a hash of the URL, so no part of a URL
// ever becomes a path. The file names its URL, so a hash collision reads as no copy.
class SourceCache {
public:
    explicit SourceCache(std::filesystem::path directory);

    std::filesystem::path fileFor(const std::string& url) const;

    // The copy of url; nothing when there is none or it cannot be read.
    std::optional<CachedAnswer> load(const std::string& url) const;
    // Replaces the copy atomically, creating the directory as needed.
    bool store(const CachedAnswer& answer, std::string& error) const;

private:
    std::filesystem::path m_directory;
};

} // namespace zvu::fetch
