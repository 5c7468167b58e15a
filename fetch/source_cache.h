#pragma once

#include <cstddef>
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
    std::string digest; // SHA-256 of body (hex), as stored; empty until stored or loaded
    // The stored body's length, as loaded: a renewal records it, so a loaded answer's body
    // may be let go once read.
    std::size_t length = 0;
};

// What a look into the cache found: a copy that passed its checks, or why the one on disk
// is no copy (cut, changed, unreadable). Neither when there is none.
struct CacheLoad {
    std::optional<CachedAnswer> answer;
    std::optional<std::string> damage;
};

// Two files per source in a cache directory, named by a hash of the URL, so no part of a URL
// ever becomes a path: "<name>.body" holds the answer's bytes as they came, "<name>.meta" a
// few lines with the URL, the validators, the time of the answer and the body's length and
// SHA-256 digest. A copy is taken only when its body has that length and digest, so a cut
// or changed body reads as damaged; a hash collision (another URL) reads as no copy. A
// renewal (a 304) rewrites only the small metadata file.
class SourceCache {
public:
    explicit SourceCache(std::filesystem::path directory);

    // The files of url's copy.
    std::filesystem::path bodyFileFor(const std::string& url) const;
    std::filesystem::path metaFileFor(const std::string& url) const;

    CacheLoad load(const std::string& url, std::string storage = {}) const;
    // Replaces the copy (the body first, then its record, each atomically), creating the
    // directory as needed; the digest is computed here, answer.digest is not used.
    bool store(const CachedAnswer& answer, std::string& error) const;
    // Records a new time and validators for the stored body of a loaded answer (its length
    // and digest as loaded; its body is not needed).
    bool renew(const CachedAnswer& answer, std::string& error) const;
    // Removes url's copy (a damaged one, say).
    void drop(const std::string& url) const;

private:
    std::filesystem::path baseFor(const std::string& url) const;
    // The record of answer with its body's length and digest.
    bool storeMeta(const CachedAnswer& answer, std::size_t length, const std::string& digest,
                   std::string& error) const;

    std::filesystem::path m_directory;
};

} // namespace zvu::fetch
