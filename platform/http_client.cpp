/*
 * Turns the cause a backend found for a failed transfer into what callers read: a coarse outcome
 * to branch on and a sentence to print. setFailure does both at once, passing the cause through
 * outcomeOf and failureText, while durationText and sizeText word the request's limits inside
 * those sentences. Nothing here keeps state between calls. A new HttpCause needs a case in both
 * switches, or it ends up as Network with the bare text "failed".
 */
#include "platform/http_client.h"

#include <cstdio>

namespace zvu::platform {

namespace {

using Outcome = HttpResponse::Outcome;

// An empty detail adds no empty brackets: "cannot connect" stays as it is, and with the detail "no
// route" it becomes "cannot connect (no route)".
std::string withDetail(std::string text, const std::string& detail) {
    if (!detail.empty())
        text += " (" + detail + ")";
    return text;
}

} // namespace

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// at a cause added to the enum but not here.
Outcome outcomeOf(HttpCause cause) {
    switch (cause) {
    case HttpCause::None:
        return Outcome::Ok;
    case HttpCause::UnsupportedUrl:
    case HttpCause::MalformedUrl:
        return Outcome::BadUrl;
    case HttpCause::CertificateExpired:
    case HttpCause::CertificateNotYetValid:
    case HttpCause::CertificateWrongHost:
    case HttpCause::CertificateUnknownAuthority:
    case HttpCause::CertificateRevoked:
    case HttpCause::CertificateWrongUsage:
    case HttpCause::CertificateRefused:
    case HttpCause::TlsHandshake:
    // A local file problem, yet grouped with the TLS failures; only the cause and the text tell it
    // apart from a refused certificate.
    case HttpCause::CaFileUnreadable:
        return Outcome::Tls;
    case HttpCause::ConnectTimeout:
    case HttpCause::TotalTimeout:
        return Outcome::TimedOut;
    case HttpCause::Stalled:
        return Outcome::Stalled;
    case HttpCause::TooLarge:
        return Outcome::TooLarge;
    case HttpCause::TooManyRedirects:
    case HttpCause::RedirectLeavesHttps:
    case HttpCause::RedirectToOtherScheme:
        return Outcome::Redirect;
    case HttpCause::ShorterThanSaid:
    case HttpCause::LastChunkMissing:
    case HttpCause::ResetInBody:
        return Outcome::Truncated;
    case HttpCause::HostNotFound:
    case HttpCause::ProxyNotFound:
    case HttpCause::ConnectionRefused:
    case HttpCause::CannotConnect:
    case HttpCause::EmptyAnswer:
    case HttpCause::NotHttp:
    case HttpCause::HeaderTooLarge:
    case HttpCause::BadEncoding:
    case HttpCause::ConnectionBroken:
    case HttpCause::Internal:
        return Outcome::Network;
    }
    // Reached only by a value outside the listed enumerators; without it the function would run
    // off its end with no result, which is undefined behaviour.
    return Outcome::Network;
}

// Limits are worded from the request, so it must be the one the transfer ran under, or the text
// names the wrong number. The detail is added only in the cases that call withDetail; the others
// ignore it even when it is filled.
std::string failureText(const HttpFailure& failure, const HttpRequest& request) {
    const std::string& detail = failure.detail;
    switch (failure.cause) {
    case HttpCause::None:
        return {};
    case HttpCause::UnsupportedUrl:
        return "not an http or https URL";
    case HttpCause::MalformedUrl:
        return "malformed URL";
    case HttpCause::HostNotFound:
        return "host not found";
    case HttpCause::ProxyNotFound:
        return "proxy not found";
    case HttpCause::ConnectionRefused:
        return "connection refused";
    case HttpCause::CannotConnect:
        return withDetail("cannot connect", detail);
    case HttpCause::ConnectTimeout:
        // The default of 20,000 ms reads "no connection within 20 s".
        return "no connection within " + durationText(request.connectTimeout);
    case HttpCause::CertificateExpired:
        return "certificate expired";
    case HttpCause::CertificateNotYetValid:
        return "certificate not valid yet";
    case HttpCause::CertificateWrongHost:
        return "certificate is for another host name";
    case HttpCause::CertificateUnknownAuthority:
        return "certificate from an unknown authority";
    case HttpCause::CertificateRevoked:
        return "certificate revoked";
    case HttpCause::CertificateWrongUsage:
        return "certificate not meant for a server";
    case HttpCause::CertificateRefused:
        return withDetail("certificate refused", detail);
    case HttpCause::TlsHandshake:
        return withDetail("TLS handshake failed", detail);
    case HttpCause::CaFileUnreadable:
        return withDetail("extra CA file unreadable", detail);
    case HttpCause::TotalTimeout:
        return "not done within " + durationText(request.totalTimeout);
    case HttpCause::Stalled:
        return "no data for " + durationText(request.stallTimeout);
    case HttpCause::TooLarge:
        // The default of 32u << 20 bytes reads "answer larger than 32 MiB".
        return "answer larger than " + sizeText(request.maxBytes);
    case HttpCause::TooManyRedirects:
        return "more than " + std::to_string(request.maxRedirects) + " redirects";
    case HttpCause::RedirectLeavesHttps:
        return "refused a redirect from https to another scheme";
    case HttpCause::RedirectToOtherScheme:
        return "refused a redirect to a scheme other than http(s)";
    case HttpCause::EmptyAnswer:
        return "connection closed without an answer";
    case HttpCause::NotHttp:
        return "not an HTTP answer";
    case HttpCause::HeaderTooLarge:
        return "a header of the answer is too long";
    case HttpCause::BadEncoding:
        return withDetail("compressed answer does not decode", detail);
    case HttpCause::ShorterThanSaid:
        // The brackets are filled either way: without a detail the text is "answer cut short
        // (fewer bytes than announced)".
        return withDetail("answer cut short",
                          detail.empty() ? "fewer bytes than announced" : detail);
    case HttpCause::LastChunkMissing:
        return "answer cut short (closed before its last chunk)";
    case HttpCause::ResetInBody:
        return "answer cut short (connection reset)";
    case HttpCause::ConnectionBroken:
        return withDetail("connection broken", detail);
    case HttpCause::Internal:
        return withDetail("cannot start a transfer", detail);
    }
    return withDetail("failed", detail);
}

// Only these four fields change; status, effectiveUrl and the header fields keep what the backend
// had already stored. The failure must carry a real cause: None would give outcome Ok with an
// empty error and still clear the body.
void setFailure(HttpResponse& response, const HttpFailure& failure, const HttpRequest& request) {
    response.outcome = outcomeOf(failure.cause);
    response.cause = failure.cause;
    response.error = failureText(failure, request);
    response.body.clear();
}

// Below one second the count stays in milliseconds, whole seconds get no decimals, and the rest is
// rounded to one decimal: 1500 gives "1.5 s" and 1999 gives "2.0 s".
std::string durationText(std::chrono::milliseconds duration) {
    const long long ms = duration.count();
    if (ms < 1000)
        return std::to_string(ms) + " ms";
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000) + " s";
    // Room enough for the largest 64-bit count, which has 16 digits before the point once divided
    // by 1000.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

// Takes the largest unit that divides the size exactly, so the text never rounds: 1,572,864 bytes
// read "1536 KiB", not "1.5 MiB". The >= tests matter for zero, which divides by every unit and
// would otherwise read "0 MiB".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace zvu::platform
