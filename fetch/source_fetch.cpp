#include "fetch/source_fetch.h"

#include "fetch/answer_sets.h"
#include "fetch/element_file.h"
#include "platform/ascii_text.h"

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

// A page for people, whatever it holds: a moved or error page can carry a set or two.
bool isHtml(const std::optional<std::string>& contentType) {
    if (!contentType)
        return false;
    const std::string type = platform::asciiLowered(std::string(
        platform::trimmedBlanks(std::string_view(*contentType).substr(0, contentType->find(';')))));
    return type == "text/html" || type == "application/xhtml+xml";
}

std::string sizeOf(std::size_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// The cached copy when it passes as an answer would, with its sets.
struct CheckedCopy {
    std::optional<CachedAnswer> answer;
    std::vector<ElementSet> sets;
    std::optional<std::string> damage;
    std::string spent; // the copy's bytes once read into sets
};

CheckedCopy checkedCopy(CacheLoad load, std::int64_t now) {
    CheckedCopy copy;
    copy.damage = std::move(load.damage);
    if (!load.answer)
        return copy;
    ParsedSets parsed = parseAnswer(load.answer->body, now).parsed;
    if (parsed.cut)
        copy.damage = "it ends within a line";
    else if (parsed.sets.empty())
        copy.damage = "it holds no valid element set";
    else {
        copy.answer = std::move(load.answer);
        copy.sets = std::move(parsed.sets);
        // Read into sets, the bytes are not needed again: a renewal records only their length
        // and digest.
        copy.spent.swap(copy.answer->body);
    }
    return copy;
}

} // namespace

SourceResult fetchSource(const SourceRequest& request, const SourceCache& cache,
                         const HttpGet& http, std::string& storage) {
    CheckedCopy copy = checkedCopy(cache.load(request.url, std::move(storage)), request.now);
    storage = std::string();
    if (copy.answer && !request.force) {
        // A clock set back gives a negative age: the copy's time cannot be trusted then.
        const std::int64_t age = request.now - copy.answer->answeredAt;
        if (age >= 0 && age < kRestSeconds) {
            SourceResult result;
            result.kind = SourceResult::Kind::Cached;
            result.sets = std::move(copy.sets);
            result.cachedAge = age;
            storage = std::move(copy.spent);
            return result;
        }
    }

    // Nothing read and done with is held beside a new answer.
    std::string().swap(copy.spent);
    platform::HttpRequest get;
    get.url = request.url;
    get.userAgent = request.userAgent;
    get.extraCaFile = request.extraCaFile;
    if (copy.answer) {
        get.ifNoneMatch = copy.answer->etag;
        get.ifModifiedSince = copy.answer->lastModified;
    }
    HttpResponse response = http(get);
    SourceResult result = [&] {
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
            if (!copy.answer)
                return failed(SourceResult::Kind::Failed, status + " without a cached copy");
            SourceResult renewed;
            renewed.kind = SourceResult::Kind::NotModified;
            renewed.sets = std::move(copy.sets);
            copy.answer->answeredAt = request.now;
            if (response.etag)
                copy.answer->etag = response.etag;
            if (response.lastModified)
                copy.answer->lastModified = response.lastModified;
            renewed.toStore = std::move(copy.answer);
            renewed.renewOnly = true;
            return renewed;
        }
        if (response.status < 200 || response.status > 299)
            return failed(SourceResult::Kind::Failed, status);
        if (isHtml(response.contentType))
            return failed(SourceResult::Kind::BadData,
                          "the answer is a web page (" + status + ", Content-Type " +
                              *response.contentType + "), not element data");

        // The form is told by the content: neither the URL nor the Content-Type says it.
        ParsedSets parsed = parseAnswer(response.body, request.now).parsed;
        if (parsed.cut)
            return failed(SourceResult::Kind::Failed, "answer cut short: its " +
                                                          sizeOf(response.body.size()) +
                                                          " end within a line");
        SourceResult fresh;
        fresh.effectiveUrl = response.effectiveUrl;
        fresh.dropped = std::move(parsed.dropped);
        fresh.notes = std::move(parsed.notes);
        fresh.namelessSets = parsed.namelessSets;
        if (parsed.sets.empty()) {
            fresh.kind = SourceResult::Kind::BadData;
            fresh.problem = "no valid element set in the answer (" + status + ", " +
                            sizeOf(response.body.size()) + ")";
            return fresh;
        }
        fresh.kind = SourceResult::Kind::Fresh;
        // The copy keeps the checked sets in the two-line form, whatever form the answer had:
        // a run within the rest then reads them as fast as the plainest answer, and the
        // answer's own bytes are not held beside its sets.
        std::string().swap(response.body);
        fresh.toStore = CachedAnswer{request.url,
                                     response.etag,
                                     response.lastModified,
                                     request.now,
                                     elementFileText(parsed.sets),
                                     {},
                                     {}};
        fresh.sets = std::move(parsed.sets);
        return fresh;
    }();
    result.cacheDamage = std::move(copy.damage);
    return result;
}

} // namespace zvu::fetch
