#include "platform/http_client.h"

#include "platform/ascii_text.h"

#include <curl/curl.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace zvu::platform {

namespace {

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

std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the callbacks see of one transfer.
struct Transfer {
    explicit Transfer(const HttpRequest& r) : request(r) {}
    const HttpRequest& request;
    std::string body;
    bool tooLarge = false;
    bool stalled = false;
    // The current answer's headers have ended (its blank line came).
    bool headersDone = false;
    bool chunked = false;
    // The last time a byte arrived, as far as the callbacks and the sockets tell.
    Clock::time_point lastByte = Clock::now();
    // The transfer's open sockets, whose kernel counters see bytes that libcurl keeps to
    // itself until a header line or a piece of body is whole.
    std::vector<curl_socket_t> sockets;
    CURL* easy = nullptr; // for what the sockets cannot tell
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
    if (transfer.body.empty()) {
        // Room for the announced length at once: grown piece by piece, a large answer is
        // copied several times over and briefly held twice.
        curl_off_t announced = -1;
        if (curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                CURLE_OK &&
            announced > 0)
            transfer.body.reserve(static_cast<std::size_t>(std::min<curl_off_t>(
                announced, static_cast<curl_off_t>(transfer.request.maxBytes))));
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
        transfer.headersDone = false;
        transfer.chunked = false;
        return bytes;
    }
    if (line == "\r\n" || line == "\n") {
        transfer.headersDone = true;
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
    else if (is("transfer-encoding"))
        transfer.chunked = asciiLowered(value).find("chunked") != std::string::npos;
    return bytes;
}

int onSocketOpened(void* user, curl_socket_t socket, curlsocktype) {
    static_cast<Transfer*>(user)->sockets.push_back(socket);
    return CURL_SOCKOPT_OK;
}

int onSocketClosing(void* user, curl_socket_t socket) {
    std::erase(static_cast<Transfer*>(user)->sockets, socket);
    return ::close(socket);
}

// What the kernel tells of the transfer's sockets: whether one is connected, and the newest
// byte any connected one has received (measured from the connection when none came yet).
// Where it cannot tell (qemu-user lacks TCP_INFO), the callbacks' last byte has to serve.
struct SocketBytes {
    bool known = true;
    bool connected = false;
    std::optional<Clock::time_point> newest;
};

SocketBytes lastSocketByte(const Transfer& transfer) {
    SocketBytes seen;
    const auto now = Clock::now();
    for (const curl_socket_t socket : transfer.sockets) {
        tcp_info info{};
        socklen_t length = sizeof info;
        // qemu-user answers with the first four bytes only.
        if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
            length < offsetof(tcp_info, tcpi_last_data_recv) + sizeof info.tcpi_last_data_recv) {
            seen.known = false;
            continue;
        }
        if (info.tcpi_state != TCP_ESTABLISHED)
            continue;
        seen.connected = true;
        const auto at = now - std::chrono::milliseconds(info.tcpi_last_data_recv);
        if (!seen.newest || at > *seen.newest)
            seen.newest = at;
    }
    return seen;
}

bool curlConnected(CURL* easy) {
    curl_off_t connected = 0;
    return easy != nullptr &&
           curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected) == CURLE_OK &&
           connected > 0;
}

// Ends a transfer that has had no byte for the stall limit; called at least once a second,
// and far more often while bytes flow: the sockets are asked only when the callbacks' own
// last byte is older than the limit.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (Clock::now() - transfer.lastByte <= transfer.request.stallTimeout)
        return 0;
    const SocketBytes seen = lastSocketByte(transfer);
    // Until a connection stands only the connect limit applies.
    if (!(seen.connected || (!seen.known && curlConnected(transfer.easy))))
        transfer.lastByte = Clock::now();
    else if (seen.newest)
        transfer.lastByte = std::max(transfer.lastByte, *seen.newest);
    if (Clock::now() - transfer.lastByte > transfer.request.stallTimeout) {
        transfer.stalled = true;
        return 1;
    }
    return 0;
}

// The system's CA bundle and the extra CA in one blob: CURLOPT_CAINFO alone would replace
// the system's bundle, and the blob is used instead of the file.
std::optional<std::string> caBundleWith(CURL* easy, const std::string& extraCaFile) {
    const std::optional<std::string> extra = fileBytes(extraCaFile);
    if (!extra || extra->find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        return std::nullopt;
    std::string bundle;
    char* systemBundle = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle)
        bundle = fileBytes(systemBundle).value_or("");
    if (!bundle.empty() && bundle.back() != '\n')
        bundle += '\n';
    return bundle + *extra;
}

bool tlsIsOpenSsl() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && info->ssl_version && std::strncmp(info->ssl_version, "OpenSSL", 7) == 0;
}

// OpenSSL's verify result (X509_V_ERR_*) as a cause. libcurl checks the host name itself
// once OpenSSL has accepted the chain, and a refusal there leaves the result as libcurl set
// it before the handshake (1, "not verified yet") or at 0.
HttpCause certificateCause(long verifyResult) {
    switch (verifyResult) {
    case 0:
    case 1:
    case 62: // X509_V_ERR_HOSTNAME_MISMATCH
    case 64: // X509_V_ERR_IP_ADDRESS_MISMATCH
        return HttpCause::CertificateWrongHost;
    case 10: // X509_V_ERR_CERT_HAS_EXPIRED
        return HttpCause::CertificateExpired;
    case 9: // X509_V_ERR_CERT_NOT_YET_VALID
        return HttpCause::CertificateNotYetValid;
    case 2:  // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT
    case 18: // X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT
    case 19: // X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN
    case 20: // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY
    case 21: // X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE
        return HttpCause::CertificateUnknownAuthority;
    case 23: // X509_V_ERR_CERT_REVOKED
        return HttpCause::CertificateRevoked;
    case 26: // X509_V_ERR_INVALID_PURPOSE
        return HttpCause::CertificateWrongUsage;
    default:
        return HttpCause::CertificateRefused;
    }
}

// The cause of a failed transfer, from libcurl's code, its error text and what the
// callbacks saw.
HttpFailure failureOf(CURLcode code, CURL* easy, const Transfer& transfer, bool startedHttps,
                      const char* errorText) {
    const std::string detail = errorText && *errorText ? errorText : curl_easy_strerror(code);
    if (transfer.stalled)
        return {HttpCause::Stalled, {}};
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return {HttpCause::TooLarge, {}};
    long osError = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The first URL's scheme was checked before: this came from a redirect.
        return {startedHttps ? HttpCause::RedirectLeavesHttps : HttpCause::RedirectToOtherScheme,
                {}};
    case CURLE_TOO_MANY_REDIRECTS:
        return {HttpCause::TooManyRedirects, {}};
    case CURLE_URL_MALFORMAT:
        return {HttpCause::MalformedUrl, {}};
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {HttpCause::ProxyNotFound, {}};
    case CURLE_COULDNT_RESOLVE_HOST:
        return {HttpCause::HostNotFound, {}};
    case CURLE_COULDNT_CONNECT:
        if (osError == ECONNREFUSED)
            return {HttpCause::ConnectionRefused, {}};
        return {HttpCause::CannotConnect, osError ? std::strerror(static_cast<int>(osError)) : ""};
    case CURLE_OPERATION_TIMEDOUT: {
        // libcurl gives both limits one code; the connect limit (TLS handshake included) is
        // the one that ran out before the total could.
        curl_off_t elapsed = 0;
        curl_easy_getinfo(easy, CURLINFO_TOTAL_TIME_T, &elapsed);
        const auto total = std::chrono::microseconds(elapsed);
        return {total + std::chrono::milliseconds(50) < transfer.request.totalTimeout
                    ? HttpCause::ConnectTimeout
                    : HttpCause::TotalTimeout,
                {}};
    }
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verifyResult = -1;
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verifyResult);
        const HttpCause cause =
            tlsIsOpenSsl() ? certificateCause(verifyResult) : HttpCause::CertificateRefused;
        return {cause, cause == HttpCause::CertificateRefused ? detail : ""};
    }
    case CURLE_SSL_CONNECT_ERROR:
        return {HttpCause::TlsHandshake, detail};
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return {HttpCause::CaFileUnreadable, detail};
    case CURLE_PARTIAL_FILE:
        return {transfer.chunked ? HttpCause::LastChunkMissing : HttpCause::ShorterThanSaid, {}};
    case CURLE_GOT_NOTHING:
        return {HttpCause::EmptyAnswer, {}};
    case CURLE_RECV_ERROR:
        if (osError == ECONNRESET && transfer.headersDone)
            return {HttpCause::ResetInBody, {}};
        return {HttpCause::ConnectionBroken,
                osError ? std::strerror(static_cast<int>(osError)) : detail};
    case CURLE_SEND_ERROR:
        return {HttpCause::ConnectionBroken,
                osError ? std::strerror(static_cast<int>(osError)) : detail};
    case CURLE_WEIRD_SERVER_REPLY:
        return {HttpCause::NotHttp, {}};
    case CURLE_BAD_CONTENT_ENCODING:
        return {HttpCause::BadEncoding, detail};
    case CURLE_OUT_OF_MEMORY:
        // libcurl refuses a header over its fixed limit (100 KiB) this way.
        if (!transfer.headersDone)
            return {HttpCause::HeaderTooLarge, {}};
        return {HttpCause::Internal, detail};
    default:
        return {HttpCause::ConnectionBroken, detail};
    }
}

// True when the final answer's framing marked its end: a length, chunks or no body at all.
bool delimitedAnswer(CURL* easy, const Transfer& transfer, long status) {
    curl_off_t announced = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    return announced >= 0 || transfer.chunked || status == 204 || status == 304 ||
           (status >= 100 && status < 200);
}

} // namespace

HttpResponse httpGet(const HttpRequest& request) {
    HttpResponse response;
    auto failed = [&](HttpCause cause, std::string detail = {}) {
        setFailure(response, {cause, std::move(detail)}, request);
        return response;
    };
    const bool startedHttps = startsWithIgnoringAsciiCase(request.url, "https://");
    if (!startedHttps && !startsWithIgnoringAsciiCase(request.url, "http://"))
        return failed(HttpCause::UnsupportedUrl);

    initialiseCurl();
    // Before the handle, which closes its sockets through the transfer when it goes.
    Transfer transfer(request);
    const Easy easy(curl_easy_init());
    if (!easy)
        return failed(HttpCause::Internal, "curl_easy_init");
    CURL* const handle = easy.get();
    transfer.easy = handle;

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
    if (request.extraCaFile) {
        std::optional<std::string> bundle = caBundleWith(handle, *request.extraCaFile);
        if (!bundle)
            return failed(HttpCause::CaFileUnreadable, *request.extraCaFile);
        caBundle = std::move(*bundle);
        curl_blob blob{caBundle.data(), caBundle.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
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
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // Decoded by libcurl before onBody sees it, so the size limit counts decoded bytes.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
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
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, onSocketOpened);
    curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, onSocketClosing);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, &transfer);

    const CURLcode code = curl_easy_perform(handle);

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
        setFailure(response, failureOf(code, handle, transfer, startedHttps, errorText), request);
        return response;
    }
    // A safety net behind libcurl's own check: never fewer bytes than announced. The
    // announced length counts the bytes as sent, before any decoding.
    curl_off_t announced = -1;
    curl_off_t received = 0;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &received);
    if (announced >= 0 && status != 304 && received < announced)
        return failed(HttpCause::ShorterThanSaid);
    response.delimited = delimitedAnswer(handle, transfer, status);
    response.outcome = HttpResponse::Outcome::Ok;
    response.cause = HttpCause::None;
    response.body = std::move(transfer.body);
    return response;
}

} // namespace zvu::platform
