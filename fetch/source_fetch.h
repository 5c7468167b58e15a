#pragma once

#include "fetch/element_sets.h"
#include "fetch/source_cache.h"
#include "platform/http_client.h"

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
        Failed,      // no answer (network, TLS, limits, cut short) or an error status
        Refused,     // 403 or 429
        BadData,     // an answer that is no element data: a page, or no single valid set
    };
    Kind kind = Kind::Failed;
    std::vector<ElementSet> sets;
    // What the reader left out or changed in a new answer (a copy's were told when it came).
    std::vector<DroppedSet> dropped;
    std::vector<SetNote> notes;
    std::size_t namelessSets = 0;
    std::string problem;        // why it failed, was refused or is bad data
    std::string effectiveUrl;   // where a fresh answer came from, after redirects
    std::int64_t cachedAge = 0; // seconds (Kind::Cached)
    // Why the cached copy was not taken (cut, changed, no valid set); it is to be dropped.
    std::optional<std::string> cacheDamage;
    // What the cache is to hold now: a new answer's sets, or (renewOnly, after a 304) the
    // stored copy with its new time and validators.
    std::optional<CachedAnswer> toStore;
    bool renewOnly = false;

    bool delivered() const {
        return kind == Kind::Fresh || kind == Kind::NotModified || kind == Kind::Cached;
    }
};

// Asks one source politely: within kRestSeconds of its last answer (unless forced) the cached
// copy is taken without asking; otherwise the request carries the copy's validators and a
// 304 takes the copy. A copy is read as an answer is (its stored length and digest, then
// the sets in it); one that fails counts as none. Only a whole answer with at least one
// valid set is offered to the cache: never a refusal, an error, a page or a cut answer; it
// is kept as its checked sets in the two-line form (elementFileText), whatever its form.
//
// storage is the buffer of a large read done with: the copy is read into it, and a run
// that takes the copy without asking gets the copy's buffer back in it, once read into sets,
// for its next large read. It is empty on return otherwise: nothing is held beside a new
// answer.
SourceResult fetchSource(const SourceRequest& request, const SourceCache& cache,
                         const HttpGet& http, std::string& storage);

} // namespace zvu::fetch
