#pragma once

#include "element_sets.h"
#include "http_client.h"
#include "source_cache.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zvu::fetch {

using HttpGet = std::function<platform::HttpResponse(const platform::HttpRequest&)>;

// How one source is asked: its cache, the time now, whether the two-hour rest is waived.
struct SourceRequest {
    std::string url;
    std::string userAgent;
    std::optional<std::string> extraCaFile;
    std::int64_t now = 0; // seconds since 1970, UTC
    bool force = false;
};

// A source is not asked again this soon after its last answer.
inline constexpr std::int64_t kRestSeconds = 2 * 60 * 60;

struct SourceResult {
    enum class Kind {
        Fresh,       // a new answer with valid sets
        NotModified, // 304: the cached copy is still current
        Cached,      // asked too recently: the cached copy is used without asking
        Failed,      // no answer (network, TLS, limits) or an error status
        Refused,     // 403 or 429
        BadData,     // an answer without a single valid set
    };
    Kind kind = Kind::Failed;
    std::vector<ElementSet> sets;
    std::vector<DroppedSet> dropped; // of a fresh answer only
    std::string problem;             // why it failed, was refused or is bad data
    std::string effectiveUrl;        // where a fresh answer came from, after redirects
    std::int64_t cachedAge = 0;      // seconds (Kind::Cached)
    // What the cache is to hold now (a good answer, or the new time of a 304).
    std::optional<CachedAnswer> toStore;

    bool delivered() const {
        return kind == Kind::Fresh || kind == Kind::NotModified || kind == Kind::Cached;
    }
};

// Asks one source politely: within kRestSeconds of its last answer (unless forced) the cached
// copy is taken without asking; otherwise the request carries the copy's validators and a
// 304 takes the copy. Only an answer with at least one valid set is offered to the cache.
SourceResult fetchSource(const SourceRequest& request, const SourceCache& cache,
                         const HttpGet& http);

} // namespace zvu::fetch
