#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace zvu::platform {

// One HTTP GET with the limits a scheduled run needs, on the platform's own client
// (libcurl on Linux, WinHTTP on Windows). Certificates are always verified; proxies are
// taken as the platform's users set them.
struct HttpRequest {
    std::string url;
    std::string userAgent; // "zvufetch/1.10"
    // Validators of the cached copy, sent as If-None-Match / If-Modified-Since when set.
    std::optional<std::string> ifNoneMatch;
    std::optional<std::string> ifModifiedSince;

    std::chrono::milliseconds connectTimeout{20'000};
    // No byte for this long ends the transfer.
    std::chrono::milliseconds stallTimeout{30'000};
    std::chrono::milliseconds totalTimeout{120'000};
    std::size_t maxBytes = 8u << 20;
    int maxRedirects = 5;
    // Extra certificate authorities to trust besides the system's (a PEM file); tests only.
    std::optional<std::string> extraCaFile;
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
    // A short text for the user when outcome is not Ok ("connection refused").
    std::string error;

    int status = 0;           // the final status after redirects
    std::string effectiveUrl; // the URL that gave the final answer
    std::string body;         // empty unless outcome is Ok
    std::optional<std::string> etag;
    std::optional<std::string> lastModified;
    std::optional<std::string> retryAfter; // the header's text as sent
    // The final answer's Content-Type as sent ("text/plain; charset=utf-8"), when it had one.
    std::optional<std::string> contentType;

    bool ok() const { return outcome == Outcome::Ok; }
};

// Blocks until the transfer ends by itself or by one of the request's limits.
HttpResponse httpGet(const HttpRequest& request);

// How the clients name a limit in their error texts: "30 s", "1.5 s", "250 ms"; "8 MiB",
// "64 KiB", "1000 bytes".
std::string durationText(std::chrono::milliseconds duration);
std::string sizeText(std::size_t bytes);

} // namespace zvu::platform
