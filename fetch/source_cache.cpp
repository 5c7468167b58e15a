/*
 * Keeps one answer per URL on disk as a body file and a small text record that vouches for it.
 * Storing writes the body and then the record; loading reads the record first and accepts the body
 * only if URL, length and digest agree with it. A renewal rewrites the record alone, from the
 * length and digest that loading filled in. The class holds no state but the directory, so what
 * one call knows of another's work comes from the files or the answer passed in.
 */
#include "fetch/source_cache.h"

#include "fetch/file_bytes.h"
#include "platform/digest.h"
#include "platform/file_replace.h"

#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

namespace zvu::fetch {

namespace {

// First line of a record. One that starts otherwise is refused by parseMeta and reported by load
// as damage, so a change to the fields' meaning needs a new text here.
constexpr std::string_view kMagic = "zvufetch source cache 2";
// The metadata file is a few short lines; anything larger is not one.
constexpr std::uintmax_t kMetaLimit = 64 * 1024;

// FNV-1a, 64 bits: a stable name, not a secret.
std::uint64_t fnv1a(std::string_view text) {
    // The hash becomes the file name, so another start value or multiplier would leave the
    // existing copies unfound.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool holdsLineBreak(const std::optional<std::string>& text) {
    return text && text->find_first_of("\r\n") != std::string::npos;
}

// Each field is one line of the record.
bool recordable(const CachedAnswer& answer, std::string& error) {
    // A break within a value would end its line early, and the rest would be read back as a field
    // of its own, perhaps a second "length" or "sha256".
    if (answer.url.find_first_of("\r\n") == std::string::npos && !holdsLineBreak(answer.etag) &&
        !holdsLineBreak(answer.lastModified))
        return true;
    error = "a line break in the URL or a validator";
    return false;
}

std::optional<std::int64_t> number(std::string_view text) {
    // Eighteen digits stay below 10^18 and fit an int64_t, so the loop cannot overflow. A sign or
    // a blank is refused too.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// The metadata file's fields, each on a line "key value".
struct Meta {
    CachedAnswer answer;
    std::optional<std::int64_t> answeredAt;
    std::optional<std::int64_t> length;
};

// Fields may come in any order; an unknown key is passed over, and of a repeated key the last
// value counts.
std::optional<Meta> parseMeta(std::string_view text) {
    Meta meta;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // cut within a line
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (std::exchange(first, false)) {
            if (line != kMagic)
                return std::nullopt;
            continue;
        }
        const std::size_t space = line.find(' ');
        // Without a space, space is npos and substr takes the whole line as the key, with an empty
        // value.
        const std::string_view key = line.substr(0, space);
        const std::string value(space == std::string_view::npos ? "" : line.substr(space + 1));
        if (key == "url")
            meta.answer.url = value;
        else if (key == "etag")
            meta.answer.etag = value;
        else if (key == "last-modified")
            meta.answer.lastModified = value;
        else if (key == "answered")
            meta.answeredAt = number(value);
        else if (key == "length")
            meta.length = number(value);
        else if (key == "sha256")
            meta.answer.digest = value;
    }
    // first is still true only for an empty text. A number that did not parse counts as missing,
    // and a SHA-256 digest in hex has 64 characters. The URL is not checked here, as load compares
    // it.
    if (first || !meta.answeredAt || !meta.length || meta.answer.digest.size() != 64)
        return std::nullopt;
    meta.answer.answeredAt = *meta.answeredAt;
    return meta;
}

} // namespace

SourceCache::SourceCache(std::filesystem::path directory) : m_directory(std::move(directory)) {}

std::filesystem::path SourceCache::baseFor(const std::string& url) const {
    char name[32];
    // Seven characters, sixteen hex digits and the closing zero make 24, within the 32 of name.
    std::snprintf(name, sizeof name, "source-%016llx", static_cast<unsigned long long>(fnv1a(url)));
    return m_directory / name;
}

std::filesystem::path SourceCache::bodyFileFor(const std::string& url) const {
    std::filesystem::path path = baseFor(url);
    path += ".body";
    return path;
}

std::filesystem::path SourceCache::metaFileFor(const std::string& url) const {
    std::filesystem::path path = baseFor(url);
    path += ".meta";
    return path;
}

CacheLoad SourceCache::load(const std::string& url, std::string storage) const {
    CacheLoad result;
    std::error_code error;
    // The record decides whether there is a copy: a body without one gives neither an answer nor
    // damage.
    if (!std::filesystem::exists(metaFileFor(url), error))
        return result;
    const std::optional<std::string> metaText = readFileBytes(metaFileFor(url), kMetaLimit);
    const std::optional<Meta> meta = metaText ? parseMeta(*metaText) : std::nullopt;
    if (!meta) {
        result.damage = "its record cannot be read";
        return result;
    }
    // Two URLs with the same hash share their files, so a store for one replaces the other's copy.
    if (meta->answer.url != url)
        return result;
    std::optional<std::string> body =
        readFileBytes(bodyFileFor(url), kFileBytesLimit, std::move(storage));
    if (!body) {
        result.damage = "its body cannot be read";
        return result;
    }
    // The length is compared before the digest, which spares hashing a cut body and gives a
    // clearer reason.
    if (static_cast<std::int64_t>(body->size()) != *meta->length) {
        result.damage = "its body has " + std::to_string(body->size()) + " bytes, " +
                        std::to_string(*meta->length) + " were stored";
        return result;
    }
    if (platform::sha256Hex(*body) != meta->answer.digest) {
        result.damage = "its body is not the one stored (SHA-256 differs)";
        return result;
    }
    result.answer = meta->answer;
    // renew writes this length, so the caller may empty body before renewing.
    result.answer->length = body->size();
    result.answer->body = std::move(*body);
    return result;
}

bool SourceCache::storeMeta(const CachedAnswer& answer, std::size_t length,
                            const std::string& digest, std::string& error) const {
    if (!recordable(answer, error))
        return false;
    std::string bytes = std::string(kMagic) + "\nurl " + answer.url + "\n";
    if (answer.etag)
        bytes += "etag " + *answer.etag + "\n";
    if (answer.lastModified)
        bytes += "last-modified " + *answer.lastModified + "\n";
    bytes += "answered " + std::to_string(answer.answeredAt) + "\nlength " +
             std::to_string(length) + "\nsha256 " + digest + "\n";
    return platform::replaceFile(metaFileFor(answer.url), bytes, error);
}

bool SourceCache::store(const CachedAnswer& answer, std::string& error) const {
    // Tested before anything is written, though storeMeta tests it again: refusing only there
    // would leave a new body under the old record.
    if (!recordable(answer, error))
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(m_directory, ignored);
    // A record of the first format, one file without a suffix, is no copy any more.
    std::filesystem::remove(baseFor(answer.url), ignored);
    // If the run stops between the two writes, the old record stands beside the new body, and load
    // reports a differing length or digest instead of returning wrong bytes.
    if (!platform::replaceFile(bodyFileFor(answer.url), answer.body, error))
        return false;
    return storeMeta(answer, answer.body.size(), platform::sha256Hex(answer.body), error);
}

bool SourceCache::renew(const CachedAnswer& answer, std::string& error) const {
    // The digest is empty unless the answer was loaded; store does not fill it in on the answer it
    // is given.
    if (answer.digest.empty()) {
        error = "no stored copy to renew";
        return false;
    }
    return storeMeta(answer, answer.length, answer.digest, error);
}

void SourceCache::drop(const std::string& url) const {
    std::error_code error;
    // The record goes first: should the body then stay behind, load still finds no copy. Errors
    // are ignored, so dropping a copy that is not there does nothing.
    std::filesystem::remove(metaFileFor(url), error);
    std::filesystem::remove(bodyFileFor(url), error);
}

} // namespace zvu::fetch
