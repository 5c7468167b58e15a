#include "source_cache.h"

#include "native_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <system_error>

namespace zvu::fetch {

namespace {

constexpr std::string_view kMagic = "zvufetch source cache 1";

// FNV-1a, 64 bits: a stable name, not a secret.
std::uint64_t fnv1a(std::string_view text) {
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

} // namespace

SourceCache::SourceCache(std::filesystem::path directory) : m_directory(std::move(directory)) {}

std::filesystem::path SourceCache::fileFor(const std::string& url) const {
    char name[32];
    std::snprintf(name, sizeof name, "source-%016llx", static_cast<unsigned long long>(fnv1a(url)));
    return m_directory / name;
}

// The file: the magic line, "url ", "etag ", "last-modified " (when known) and "answered "
// lines, an empty line, then the body's bytes.
std::optional<CachedAnswer> SourceCache::load(const std::string& url) const {
    std::ifstream in(fileFor(url), std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t headerEnd = bytes.find("\n\n");
    if (headerEnd == std::string::npos)
        return std::nullopt;
    std::istringstream header(bytes.substr(0, headerEnd));
    std::string line;
    if (!std::getline(header, line) || line != kMagic)
        return std::nullopt;
    CachedAnswer answer;
    bool answered = false;
    while (std::getline(header, line)) {
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "url")
            answer.url = value;
        else if (key == "etag")
            answer.etag = value;
        else if (key == "last-modified")
            answer.lastModified = value;
        else if (key == "answered") {
            try {
                answer.answeredAt = std::stoll(value);
                answered = true;
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
    }
    if (answer.url != url || !answered)
        return std::nullopt;
    answer.body = bytes.substr(headerEnd + 2);
    return answer;
}

bool SourceCache::store(const CachedAnswer& answer, std::string& error) const {
    if (answer.url.find_first_of("\r\n") != std::string::npos || holdsLineBreak(answer.etag) ||
        holdsLineBreak(answer.lastModified)) {
        error = "a line break in the URL or a validator";
        return false;
    }
    std::error_code created;
    std::filesystem::create_directories(m_directory, created);
    std::string bytes = std::string(kMagic) + "\nurl " + answer.url + "\n";
    if (answer.etag)
        bytes += "etag " + *answer.etag + "\n";
    if (answer.lastModified)
        bytes += "last-modified " + *answer.lastModified + "\n";
    bytes += "answered " + std::to_string(answer.answeredAt) + "\n\n" + answer.body;
    return replaceFile(fileFor(answer.url), bytes, error);
}

} // namespace zvu::fetch
