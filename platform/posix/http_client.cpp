#include "http_client.h"

#include "ascii_text.h"

#include <curl/curl.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>

namespace zvu::platform {

namespace {

using Outcome = HttpResponse::Outcome;
using Clock = std::chrono::steady_clock;

// Once per process: function-local statics are initialised once, thread-safely.
void initialiseCurl() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

std::string withoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the callbacks see of one transfer.
struct Transfer {
    explicit Transfer(const HttpRequest& r) : request(r) {}
    const HttpRequest& request;
    std::string body;
    bool tooLarge = false;
    bool stalled = false;
    Clock::time_point lastByte = Clock::now();
    std::optional<std::string> etag;
    std::optional<std::string> lastModified;
    std::optional<std::string> retryAfter;
    std::optional<std::string> contentType;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer.lastByte = Clock::now();
    if (transfer.body.size() + bytes > transfer.request.maxBytes) {
        transfer.tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer.body.append(data, bytes);
    return bytes;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    transfer.lastByte = Clock::now();
    const std::string line(data, bytes);
    if (startsWithIgnoringAsciiCase(line, "http/")) {
        // A new answer (the next redirect hop): only the final one's headers count.
        transfer.etag.reset();
        transfer.lastModified.reset();
        transfer.retryAfter.reset();
        transfer.contentType.reset();
        transfer.body.clear();
        return bytes;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos)
        return bytes;
    const std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    const auto first = value.find_first_not_of(" \t");
    const auto last = value.find_last_not_of(" \t\r\n");
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    auto is = [&name](std::string_view wanted) { return equalsIgnoringAsciiCase(name, wanted); };
    if (is("etag"))
        transfer.etag = value;
    else if (is("last-modified"))
        transfer.lastModified = value;
    else if (is("retry-after"))
        transfer.retryAfter = value;
    else if (is("content-type"))
        transfer.contentType = value;
    return bytes;
}

// Ends a transfer that has had no byte for the stall limit; called at least once a second.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (Clock::now() - transfer.lastByte > transfer.request.stallTimeout) {
        transfer.stalled = true;
        return 1;
    }
    return 0;
}

// The system's CA bundle and the extra CA in one blob: CURLOPT_CAINFO alone would replace
// the system's bundle, and the blob is used instead of the file.
std::string caBundleWith(CURL* easy, const std::string& extraCaFile) {
    std::string bundle;
    char* systemBundle = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle)
        bundle = fileBytes(systemBundle);
    if (!bundle.empty() && bundle.back() != '\n')
        bundle += '\n';
    return bundle + fileBytes(extraCaFile);
}

HttpResponse failed(Outcome outcome, std::string error) {
    HttpResponse response;
    response.outcome = outcome;
    response.error = std::move(error);
    return response;
}

// The outcome and the user's text for a failed transfer.
void describeFailure(CURLcode code, CURL* easy, const Transfer& transfer, bool startedHttps,
                     HttpResponse& response) {
    const HttpRequest& request = transfer.request;
    auto set = [&response](Outcome outcome, std::string error) {
        response.outcome = outcome;
        response.error = std::move(error);
    };
    if (transfer.stalled) {
        set(Outcome::Stalled, "no data for " + durationText(request.stallTimeout));
        return;
    }
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        set(Outcome::TooLarge, "larger than " + sizeText(request.maxBytes));
        return;
    }
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The first URL's scheme was checked before: this came from a redirect.
        set(Outcome::Redirect, startedHttps ? "refused a redirect from https to another scheme"
                                            : "refused a redirect to a scheme other than http(s)");
        return;
    case CURLE_TOO_MANY_REDIRECTS:
        set(Outcome::Redirect, "more than " + std::to_string(request.maxRedirects) + " redirects");
        return;
    case CURLE_URL_MALFORMAT:
        set(Outcome::BadUrl, "malformed URL");
        return;
    case CURLE_COULDNT_RESOLVE_PROXY:
        set(Outcome::Network, "proxy not found");
        return;
    case CURLE_COULDNT_RESOLVE_HOST:
        set(Outcome::Network, "host not found");
        return;
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        set(Outcome::Network, osError == ECONNREFUSED ? "connection refused" : "cannot connect");
        return;
    }
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
        if (connected == 0)
            set(Outcome::TimedOut, "no connection within " + durationText(request.connectTimeout));
        else
            set(Outcome::TimedOut, "not done within " + durationText(request.totalTimeout));
        return;
    }
    case CURLE_PEER_FAILED_VERIFICATION:
        set(Outcome::Tls, "certificate not trusted");
        return;
    case CURLE_SSL_CONNECT_ERROR:
        set(Outcome::Tls, "TLS handshake failed");
        return;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        set(Outcome::Tls, "certificate authorities unreadable");
        return;
    case CURLE_PARTIAL_FILE:
        set(Outcome::Truncated, "answer cut short");
        return;
    case CURLE_GOT_NOTHING:
        set(Outcome::Network, "empty answer");
        return;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        set(Outcome::Network, "connection broken");
        return;
    case CURLE_WEIRD_SERVER_REPLY:
        set(Outcome::Network, "not an HTTP answer");
        return;
    default:
        set(Outcome::Network, curl_easy_strerror(code));
        return;
    }
}

} // namespace

HttpResponse httpGet(const HttpRequest& request) {
    const bool startedHttps = startsWithIgnoringAsciiCase(request.url, "https://");
    if (!startedHttps && !startsWithIgnoringAsciiCase(request.url, "http://"))
        return failed(Outcome::BadUrl, "not an http or https URL");

    initialiseCurl();
    const Easy easy(curl_easy_init());
    if (!easy)
        return failed(Outcome::Network, "cannot start a transfer");
    CURL* const handle = easy.get();

    Transfer transfer(request);
    HeaderList headers;
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* const longer = curl_slist_append(headers.get(), line.c_str());
        if (longer) {
            (void)headers.release();
            headers.reset(longer);
        }
    };
    if (request.ifNoneMatch)
        addHeader("If-None-Match: " + withoutLineBreaks(*request.ifNoneMatch));
    if (request.ifModifiedSince)
        addHeader("If-Modified-Since: " + withoutLineBreaks(*request.ifModifiedSince));

    std::string caBundle;
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    // Once on https, a redirect may not leave it.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, startedHttps ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (request.extraCaFile) {
        caBundle = caBundleWith(handle, *request.extraCaFile);
        curl_blob blob{caBundle.data(), caBundle.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(handle);

    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.effectiveUrl = effective;
    response.etag = std::move(transfer.etag);
    response.lastModified = std::move(transfer.lastModified);
    response.retryAfter = std::move(transfer.retryAfter);
    response.contentType = std::move(transfer.contentType);
    if (code != CURLE_OK) {
        describeFailure(code, handle, transfer, startedHttps, response);
        return response;
    }
    // A safety net behind curl's own check: never less than the announced length.
    curl_off_t announced = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced >= 0 && status != 304 &&
        static_cast<curl_off_t>(transfer.body.size()) < announced) {
        response.outcome = Outcome::Truncated;
        response.error = "answer cut short";
        return response;
    }
    response.outcome = Outcome::Ok;
    response.body = std::move(transfer.body);
    return response;
}

} // namespace zvu::platform
