#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace zvu::platform {

// One HTTP GET with the limits a scheduled run needs, on the platform's own client
// (libcurl on Linux, WinHTTP on Windows). Certificates are always verified; proxies are
// taken as the platform's users set them. Compressed answers (gzip, deflate) are asked for
// where the client can decode them, and every limit applies to the decoded body.
//
// The limits mean the same on both systems:
// - connect: the name lookup, the TCP connection and the TLS handshake of each hop;
// - stall: no byte arrives for this long, counted from the connection on, in the headers
//   as in the body (a header trickled one byte a second is not a stall, only a slow answer);
// - total: from the start to the last byte of the body, headers and redirects included;
// - size: the decoded body; an announced length over it is refused before the body comes.
struct HttpRequest {
    std::string url;
    std::string userAgent; // "zvufetch/1.10"
    // Validators of the cached copy, sent as If-None-Match / If-Modified-Since when set.
    std::optional<std::string> ifNoneMatch;
    std::optional<std::string> ifModifiedSince;

    std::chrono::milliseconds connectTimeout{20'000};
    std::chrono::milliseconds stallTimeout{30'000};
    std::chrono::milliseconds totalTimeout{120'000};
    std::size_t maxBytes = 32u << 20;
    int maxRedirects = 5;
    // Extra certificate authorities to trust besides the system's (a PEM file); for tests
    // against a server with a private CA. Host names, dates and usage are still checked.
    std::optional<std::string> extraCaFile;
};

// Why a transfer failed, as a backend finds it in its library's report; failureText makes
// the user's words from it, the same on both systems.
enum class HttpCause {
    None,
    // The URL
    UnsupportedUrl, // not http or https
    MalformedUrl,
    // Reaching the server
    HostNotFound,
    ProxyNotFound,
    ConnectionRefused,
    CannotConnect, // detail: the system's reason
    ConnectTimeout,
    // The TLS layer
    CertificateExpired,
    CertificateNotYetValid,
    CertificateWrongHost,
    CertificateUnknownAuthority,
    CertificateRevoked,
    CertificateWrongUsage,
    CertificateRefused, // any other reason; detail: the library's words
    TlsHandshake,       // no certificate was refused; detail: the library's words
    CaFileUnreadable,
    // The limits and redirects
    TotalTimeout,
    Stalled,
    TooLarge,
    TooManyRedirects,
    RedirectLeavesHttps,
    RedirectToOtherScheme,
    // The answer
    EmptyAnswer,      // the connection closed before a status line
    NotHttp,          // not an HTTP status line or headers
    HeaderTooLarge,   // a header over the client's limit
    BadEncoding,      // a compressed body that does not decode
    ShorterThanSaid,  // fewer bytes than Content-Length
    LastChunkMissing, // a chunked body closed before its last chunk
    ResetInBody,      // the connection reset while the body came
    ConnectionBroken, // another send or receive failure; detail: the system's reason
    Internal,         // the client could not start; detail
};

struct HttpFailure {
    HttpCause cause = HttpCause::None;
    std::string detail; // the library's or system's own words, when they add something
};

struct HttpResponse {
    enum class Outcome {
        Ok,        // a complete answer arrived (any status; see status)
        Network,   // resolve, connect or read failure, broken connection
        Tls,       // handshake or certificate refused
        Redirect,  // more than maxRedirects, or https redirected to http
        Stalled,   // no byte for stallTimeout
        TimedOut,  // totalTimeout (or connectTimeout) ran out
        TooLarge,  // more than maxBytes (announced or received)
        Truncated, // fewer bytes than announced, or the body was cut short
        BadUrl,    // a URL the client cannot use (no http/https scheme, say)
    };
    Outcome outcome = Outcome::Network;
    HttpCause cause = HttpCause::Internal;
    // The user's text when outcome is not Ok, whole by itself ("connection refused",
    // "certificate expired", "no data for 30 s"): print it as it is.
    std::string error;

    int status = 0;           // the final status after redirects
    std::string effectiveUrl; // the URL that gave the final answer
    std::string body;         // empty unless outcome is Ok
    // True when HTTP itself marked where the body ends (a Content-Length that was met, the
    // last chunk of a chunked body, or a status without a body): then the body is whole.
    // False when only the close of the connection ended it (no length, no chunks, as
    // HTTP/1.0 servers answer): a server that stops halfway and closes in order looks
    // exactly like one that finished, so only the content can tell (a last line without its
    // line end, far fewer sets than before). A reset connection is Truncated where the
    // client sees it (libcurl does; WinHTTP under Wine reports a reset as a close).
    bool delimited = false;
    std::optional<std::string> etag;
    std::optional<std::string> lastModified;
    std::optional<std::string> retryAfter; // the header's text as sent
    // The final answer's Content-Type as sent ("text/plain; charset=utf-8"), when it had one.
    std::optional<std::string> contentType;

    bool ok() const { return outcome == Outcome::Ok; }
};

// Blocks until the transfer ends by itself or by one of the request's limits.
HttpResponse httpGet(const HttpRequest& request);

// The shared rules the backends complete.
HttpResponse::Outcome outcomeOf(HttpCause cause);
// The user's text for a failure under the request's limits ("no data for 30 s").
std::string failureText(const HttpFailure& failure, const HttpRequest& request);
// Marks the response failed: its outcome, cause and text; nothing of its body is kept.
void setFailure(HttpResponse& response, const HttpFailure& failure, const HttpRequest& request);

// How the texts name a limit: "30 s", "1.5 s", "250 ms"; "8 MiB", "64 KiB", "1000 bytes".
std::string durationText(std::chrono::milliseconds duration);
std::string sizeText(std::size_t bytes);

} // namespace zvu::platform
