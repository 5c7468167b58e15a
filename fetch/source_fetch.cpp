#include "source_fetch.h"

namespace zvu::fetch {

namespace {

using platform::HttpResponse;

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

SourceResult failed(SourceResult::Kind kind, std::string problem) {
    SourceResult result;
    result.kind = kind;
    result.problem = std::move(problem);
    return result;
}

} // namespace

SourceResult fetchSource(const SourceRequest& request, const SourceCache& cache,
                         const HttpGet& http) {
    const std::optional<CachedAnswer> cached = cache.load(request.url);
    if (cached && !request.force) {
        const std::int64_t age = request.now - cached->answeredAt;
        if (age >= 0 && age < kRestSeconds) {
            SourceResult result;
            result.kind = SourceResult::Kind::Cached;
            result.sets = parseElementSets(cached->body).sets;
            result.cachedAge = age;
            return result;
        }
    }

    platform::HttpRequest get;
    get.url = request.url;
    get.userAgent = request.userAgent;
    get.extraCaFile = request.extraCaFile;
    if (cached) {
        get.ifNoneMatch = cached->etag;
        get.ifModifiedSince = cached->lastModified;
    }
    const HttpResponse response = http(get);
    if (!response.ok())
        return failed(SourceResult::Kind::Failed, response.error);

    const std::string status = "HTTP " + std::to_string(response.status);
    if (response.status == 403 || response.status == 429) {
        std::string problem = "the source refuses (" + status + ")";
        if (response.retryAfter && !response.retryAfter->empty())
            problem += ", retry after " + *response.retryAfter +
                       (allDigits(*response.retryAfter) ? " s" : "");
        return failed(SourceResult::Kind::Refused, problem);
    }
    if (response.status == 304) {
        if (!cached)
            return failed(SourceResult::Kind::Failed, status + " without a cached copy");
        SourceResult result;
        result.kind = SourceResult::Kind::NotModified;
        result.sets = parseElementSets(cached->body).sets;
        CachedAnswer renewed = *cached;
        renewed.answeredAt = request.now;
        if (response.etag)
            renewed.etag = response.etag;
        if (response.lastModified)
            renewed.lastModified = response.lastModified;
        result.toStore = std::move(renewed);
        return result;
    }
    if (response.status < 200 || response.status > 299)
        return failed(SourceResult::Kind::Failed, status);

    ParsedSets parsed = parseElementSets(response.body);
    SourceResult result;
    result.effectiveUrl = response.effectiveUrl;
    result.dropped = std::move(parsed.dropped);
    if (parsed.sets.empty()) {
        result.kind = SourceResult::Kind::BadData;
        result.problem = "no valid element set in the answer (" + status + ", " +
                         std::to_string(response.body.size()) + " bytes)";
        return result;
    }
    result.kind = SourceResult::Kind::Fresh;
    result.sets = std::move(parsed.sets);
    result.toStore =
        CachedAnswer{request.url, response.etag, response.lastModified, request.now, response.body};
    return result;
}

} // namespace zvu::fetch
