#include "platform/http_client.h"

#include "platform/ascii_text.h"
#include "platform/http_redirect.h"
#include "platform/win32/http_certificates.h"
#include "platform/win32/http_request_state.h"
#include "platform/win32/http_session.h"
#include "platform/win32/winhttp_handle.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// WinHTTP runs asynchronously here, so every wait is ours and bounded: the connect limit up
// to the moment the request goes out (connection and TLS handshake done), the total limit
// from the start to the last byte, headers included. The stall limit is WinHTTP's own receive
// time-out, which every byte renews.
//
// What Wine's WinHTTP (8.0) does differently from Windows, and how it is met:
// - A chunked answer closed before its last chunk reads as whole; the close shows as a
//   receive of 0 bytes in the status callback, which a whole chunked answer never has.
// - A reset connection reads as an orderly close, so a close-delimited answer cut by a reset
//   is only "not delimited" there.
// - It reports every refused certificate as a failed handshake, without the secure-failure
//   flags; the reason is then found by a second handshake with WinHTTP's checks off, whose
//   certificate is checked by ours (the request on it is "HEAD /", and its answer unread).
// - It reads the headers of an asynchronous request under the receive-response time-out
//   alone, not the receive time-out, so a server that goes silent between header lines is
//   ended there by the total limit, not by the stall limit.
// - It offers no decompression (WINHTTP_OPTION_DECOMPRESSION is an invalid option), so no
//   compressed answer is asked for there.
// - Its certificate check matches host names only, not IP addresses in a certificate.
// - WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY ignores the user's proxy settings, so a proxy the
//   user set by hand is taken from WinHttpGetIEProxyConfigForCurrentUser first.

namespace zvu::platform {

namespace {

using Clock = std::chrono::steady_clock;

std::wstring wide(const std::string& text) {
    if (text.empty())
        return {};
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                          length);
    return result;
}

std::string narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                          length, nullptr, nullptr);
    return result;
}

std::string withoutLineBreaks(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}

// A header of the answer by name, when it was sent.
std::optional<std::string> header(HINTERNET request, const wchar_t* name) {
    DWORD size = 0;
    ::WinHttpQueryHeaders(request, WINHTTP_QUERY_CUSTOM, name, WINHTTP_NO_OUTPUT_BUFFER, &size,
                          WINHTTP_NO_HEADER_INDEX);
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return std::nullopt;
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_CUSTOM, name, value.data(), &size,
                               WINHTTP_NO_HEADER_INDEX))
        return std::nullopt;
    value.resize(size / sizeof(wchar_t));
    return narrow(value);
}

int statusOf(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                               WINHTTP_NO_HEADER_INDEX))
        return 0;
    return static_cast<int>(status);
}

// The longest header line taken, as libcurl has it on Linux (CURL_MAX_HTTP_HEADER).
constexpr std::size_t kMaxHeaderLine = 100 << 10;

// More than any receive buffer of WinHTTP's: bytes received with the headers beyond their
// own length by more than this cannot be body bytes read along with them.
constexpr std::size_t kReceiveBuffer = 64 << 10;

// A header line over the limit; headBytes are the bytes WinHTTP received up to the headers.
// Wine keeps only the first 1.5 KiB or so of a long line and says nothing: there the bytes
// received tell.
bool hasOverlongHeaderLine(HINTERNET request, std::size_t headBytes) {
    DWORD size = 0;
    ::WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                          WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    if (headBytes > size / sizeof(wchar_t) + kReceiveBuffer)
        return true;
    if (size / sizeof(wchar_t) <= kMaxHeaderLine)
        return false;
    std::wstring raw(size / sizeof(wchar_t), L'\0');
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF,
                               WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &size,
                               WINHTTP_NO_HEADER_INDEX))
        return false;
    for (std::size_t start = 0; start < raw.size();) {
        const std::size_t end = std::min(raw.find(L"\r\n", start), raw.size());
        if (end - start > kMaxHeaderLine)
            return true;
        start = end + 2;
    }
    return false;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// WSAETIMEDOUT, WSAECONNRESET: Wine's WinHTTP reports these as the socket's errors.
constexpr DWORD kSocketTimeout = 10060;
constexpr DWORD kSocketReset = 10054;

bool isSecureFailure(DWORD error) {
    switch (error) {
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        return true;
    default:
        return false;
    }
}

// The system's words for a WinHTTP error, with its number.
std::string errorText(DWORD error) {
    std::string text = "error " + std::to_string(error);
    wchar_t* message = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                             FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         ::GetModuleHandleW(L"winhttp.dll"), error, 0,
                         reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (length > 0 && message) {
        std::string words = narrow(std::wstring(message, length));
        while (!words.empty() && (words.back() == '\n' || words.back() == '\r' ||
                                  words.back() == ' ' || words.back() == '.'))
            words.pop_back();
        if (!words.empty())
            text = words + ", " + text;
    }
    if (message)
        ::LocalFree(message);
    return text;
}

// One GET that follows redirects itself, so it can count them, refuse https to http and
// take only the final answer's headers.
class Fetch {
public:
    explicit Fetch(const HttpRequest& request)
        : m_request(request), m_deadline(Clock::now() + request.totalTimeout) {}

    HttpResponse run() {
        std::string url = m_request.url;
        const auto schemeEnd = url.find("://");
        const std::string scheme = asciiLowered(url.substr(0, schemeEnd));
        if (schemeEnd == std::string::npos || (scheme != "http" && scheme != "https"))
            return failed(HttpCause::UnsupportedUrl);
        if (m_request.extraCaFile) {
            m_extraRoots = loadPemStore(*m_request.extraCaFile);
            if (!m_extraRoots)
                return failed(HttpCause::CaFileUnreadable, *m_request.extraCaFile);
        }
        m_session = openSession(wide(m_request.userAgent));
        if (!m_session)
            return failed(HttpCause::Internal, errorText(::GetLastError()));
        DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        ::WinHttpSetOption(m_session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
        DWORD formats = WINHTTP_DECOMPRESSION_FLAG_GZIP | WINHTTP_DECOMPRESSION_FLAG_DEFLATE;
        m_decompresses = ::WinHttpSetOption(m_session.get(), WINHTTP_OPTION_DECOMPRESSION, &formats,
                                            sizeof formats);
        const int connect = static_cast<int>(m_request.connectTimeout.count());
        const int stall = static_cast<int>(m_request.stallTimeout.count());
        ::WinHttpSetTimeouts(m_session.get(), connect, connect, stall, stall);
        if (::WinHttpSetStatusCallback(m_session.get(), onRequestStatus,
                                       WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS,
                                       0) == WINHTTP_INVALID_STATUS_CALLBACK)
            return failed(HttpCause::Internal, errorText(::GetLastError()));

        for (int hop = 0;; ++hop) {
            m_response = HttpResponse{};
            m_response.effectiveUrl = url;
            std::optional<std::string> location;
            if (!exchange(url, location) || !location)
                return std::move(m_response);
            if (hop >= m_request.maxRedirects)
                return failed(HttpCause::TooManyRedirects);
            const NextHop next = nextHop(url, *location);
            if (next.refusal != HttpCause::None)
                return failed(next.refusal);
            url = next.url;
        }
    }

private:
    // Where a failure came tells what a time-out or a broken connection means.
    enum class Phase { Connecting, Waiting, Reading };

    // The parts of a URL that WinHTTP's calls take.
    struct Target {
        std::wstring host;
        INTERNET_PORT port = 0;
        std::wstring path;
        bool secure = false;
    };

    HttpResponse failed(HttpCause cause, std::string detail = {}) {
        setFailure(m_response, {cause, std::move(detail)}, m_request);
        return std::move(m_response);
    }

    // Records a failure; always false.
    bool fail(HttpCause cause, std::string detail = {}) {
        setFailure(m_response, {cause, std::move(detail)}, m_request);
        return false;
    }

    std::optional<Target> targetOf(const std::string& url) const {
        const std::wstring wideUrl = wide(url);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        parts.dwHostNameLength = static_cast<DWORD>(-1);
        parts.dwUrlPathLength = static_cast<DWORD>(-1);
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        if (!::WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts) || parts.dwHostNameLength == 0)
            return std::nullopt;
        Target target;
        target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
        target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
        target.port = parts.nPort;
        target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
        target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (target.path.empty())
            target.path = L"/";
        return target;
    }

    // One request of this transfer, with its shared state and its handles.
    struct Call {
        StateHolder state;
        DWORD_PTR context = 0; // the holder of state that the callbacks get
        InternetHandle connection;
        InternetHandle request;
        Clock::time_point started = Clock::now();
    };

    // Opens a request whose callbacks reach its state; nullopt with the error when it cannot.
    std::optional<Call> open(const Target& target, const wchar_t* verb, const wchar_t* path,
                             DWORD securityFlags, bool checkCertificate, DWORD& error) {
        Call call;
        call.state = std::make_shared<RequestState>();
        call.state->checkCertificate = checkCertificate;
        call.state->host = target.host;
        call.state->extraRoots = m_extraRoots;
        call.connection =
            InternetHandle(::WinHttpConnect(m_session.get(), target.host.c_str(), target.port, 0));
        if (!call.connection) {
            error = ::GetLastError();
            return std::nullopt;
        }
        call.request = InternetHandle(::WinHttpOpenRequest(
            call.connection.get(), verb, path, nullptr, WINHTTP_NO_REFERER,
            WINHTTP_DEFAULT_ACCEPT_TYPES, target.secure ? WINHTTP_FLAG_SECURE : 0));
        if (!call.request) {
            error = ::GetLastError();
            return std::nullopt;
        }
        // Freed by the callback when the request's handle closes.
        auto* holder = new StateHolder(call.state);
        call.context = reinterpret_cast<DWORD_PTR>(holder);
        if (!::WinHttpSetOption(call.request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &call.context,
                                sizeof call.context)) {
            error = ::GetLastError();
            delete holder;
            return std::nullopt;
        }
        if (securityFlags) {
            ::WinHttpSetOption(call.request.get(), WINHTTP_OPTION_SECURITY_FLAGS, &securityFlags,
                               sizeof securityFlags);
            // A connection made with WinHTTP's checks relaxed must serve no later request.
            DWORD noKeepAlive = WINHTTP_DISABLE_KEEP_ALIVE;
            ::WinHttpSetOption(call.request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noKeepAlive,
                               sizeof noKeepAlive);
        }
        // The headers wait under our total limit, not under WinHTTP's default of 90 s for
        // them; WinHTTP's own runs out just after ours, since Wine, when it runs out, takes
        // the headers so far as all there are. Their size is measured by our rule, not by
        // WinHTTP's default of 64 KiB in all.
        DWORD headersWithin = static_cast<DWORD>(m_request.totalTimeout.count()) + 1000;
        ::WinHttpSetOption(call.request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT,
                           &headersWithin, sizeof headersWithin);
        DWORD headerBytes = 1u << 20;
        ::WinHttpSetOption(call.request.get(), WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE,
                           &headerBytes, sizeof headerBytes);
        return call;
    }

    // Waits for the step the call has under way. When one of our limits runs out first, or
    // the certificate is refused, the request is closed and the wait says which.
    enum class Waited { Done, ConnectLimit, TotalLimit, CertificateRefused };
    Waited wait(Call& call) {
        RequestState& state = *call.state;
        std::unique_lock lock(state.mutex);
        for (;;) {
            if (state.certificateVerdict && *state.certificateVerdict != HttpCause::None) {
                lock.unlock();
                call.request.reset();
                return Waited::CertificateRefused;
            }
            if (state.done)
                return Waited::Done;
            const auto connectBy = call.started + m_request.connectTimeout;
            const auto until = state.connected ? m_deadline : std::min(connectBy, m_deadline);
            if (Clock::now() >= until) {
                const bool connectLimit = !state.connected && connectBy < m_deadline;
                lock.unlock();
                call.request.reset();
                return connectLimit ? Waited::ConnectLimit : Waited::TotalLimit;
            }
            state.changed.wait_until(lock, until);
        }
    }

    // Starts the next step: clears what the last one reported.
    static void arm(RequestState& state) {
        std::lock_guard lock(state.mutex);
        state.done = false;
        state.error = 0;
        state.available = 0;
        state.readBytes = 0;
    }

    // Sends the request and waits until it went out; false when that failed.
    bool send(Call& call, const std::wstring& headers, DWORD& error, Waited& waited) {
        arm(*call.state);
        if (!::WinHttpSendRequest(call.request.get(),
                                  headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                                  headers.empty() ? 0 : static_cast<DWORD>(-1L),
                                  WINHTTP_NO_REQUEST_DATA, 0, 0, call.context)) {
            error = ::GetLastError();
            return false;
        }
        waited = wait(call);
        error = call.state->error;
        return waited == Waited::Done && error == 0;
    }

    // The cause of a failed step.
    static HttpCause causeOf(DWORD error, Phase phase, bool connected, bool chunked) {
        if (error == ERROR_WINHTTP_TIMEOUT || error == kSocketTimeout)
            return connected ? HttpCause::Stalled : HttpCause::ConnectTimeout;
        switch (error) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
            return HttpCause::HostNotFound;
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return HttpCause::CannotConnect;
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return HttpCause::MalformedUrl;
        case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
            return HttpCause::HeaderTooLarge;
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return phase == Phase::Reading && chunked ? HttpCause::LastChunkMissing
                                                      : HttpCause::NotHttp;
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case kSocketReset:
            if (phase == Phase::Reading)
                return HttpCause::ResetInBody;
            return connected ? HttpCause::ConnectionBroken : HttpCause::CannotConnect;
        default:
            return HttpCause::ConnectionBroken;
        }
    }

    // Records the failure of a step: the limit that ran out, the certificate refused, or the
    // error WinHTTP gave.
    bool failStep(Waited waited, DWORD error, Phase phase, const Call& call, const Target& target,
                  bool chunked = false) {
        switch (waited) {
        case Waited::ConnectLimit:
            return fail(HttpCause::ConnectTimeout);
        case Waited::TotalLimit:
            return fail(HttpCause::TotalTimeout);
        case Waited::CertificateRefused:
            return fail(*call.state->certificateVerdict);
        case Waited::Done:
            break;
        }
        if (isSecureFailure(error))
            return fail(certificateCause(target, call.state->secureFailureFlags), errorText(error));
        const bool connected = [&] {
            std::lock_guard lock(call.state->mutex);
            return call.state->connected;
        }();
        const HttpCause cause = causeOf(error, phase, connected, chunked);
        return fail(cause, cause == HttpCause::ConnectionBroken || cause == HttpCause::CannotConnect
                               ? errorText(error)
                               : std::string());
    }

    // Why a TLS handshake failed: the secure-failure flags where WinHTTP gives them, else
    // our own check of the certificate from a second handshake without WinHTTP's checks.
    HttpCause certificateCause(const Target& target, DWORD flags) {
        if (const HttpCause byFlags = causeOfSecureFailure(flags); byFlags != HttpCause::None)
            return byFlags;
        const DWORD checksOff =
            SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
            SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
        DWORD error = 0;
        std::optional<Call> probe = open(target, L"HEAD", L"/", checksOff, true, error);
        if (!probe)
            return HttpCause::TlsHandshake;
        Waited waited = Waited::Done;
        send(*probe, {}, error, waited);
        const std::optional<HttpCause> verdict = [&] {
            std::lock_guard lock(probe->state->mutex);
            return probe->state->certificateVerdict;
        }();
        // A certificate that passes our check was refused for another reason.
        if (!verdict || *verdict == HttpCause::None)
            return HttpCause::TlsHandshake;
        return *verdict;
    }

    // Sends one GET and reads its answer; location is set when the answer is a redirect.
    // False when the transfer failed (m_response says how).
    bool exchange(const std::string& url, std::optional<std::string>& location) {
        const std::optional<Target> target = targetOf(url);
        if (!target)
            return fail(HttpCause::MalformedUrl);
        if (Clock::now() >= m_deadline)
            return fail(HttpCause::TotalTimeout);
        // Our check in the callback judges every https request once it is connected, before
        // anything of the answer is read: a connection that WinHTTP takes from its pool has
        // no handshake of its own. With extra authorities WinHTTP lets an unknown root pass,
        // and our check alone decides.
        const bool extra = target->secure && m_extraRoots;
        DWORD error = 0;
        std::optional<Call> call =
            open(*target, L"GET", target->path.c_str(), extra ? SECURITY_FLAG_IGNORE_UNKNOWN_CA : 0,
                 target->secure, error);
        if (!call)
            return fail(causeOf(error, Phase::Connecting, false, false), errorText(error));

        std::wstring headers;
        if (m_request.ifNoneMatch)
            headers +=
                L"If-None-Match: " + wide(withoutLineBreaks(*m_request.ifNoneMatch)) + L"\r\n";
        if (m_request.ifModifiedSince)
            headers += L"If-Modified-Since: " +
                       wide(withoutLineBreaks(*m_request.ifModifiedSince)) + L"\r\n";
        Waited waited = Waited::Done;
        if (!send(*call, headers, error, waited))
            return failStep(waited, error, Phase::Connecting, *call, *target);

        arm(*call->state);
        if (!::WinHttpReceiveResponse(call->request.get(), nullptr))
            return failStep(Waited::Done, ::GetLastError(), Phase::Waiting, *call, *target);
        waited = wait(*call);
        if (waited != Waited::Done || call->state->error)
            return failStep(waited, call->state->error, Phase::Waiting, *call, *target);

        HINTERNET request = call->request.get();
        const std::size_t headBytes = [&] {
            std::lock_guard lock(call->state->mutex);
            return call->state->headBytes;
        }();
        if (hasOverlongHeaderLine(request, headBytes))
            return fail(HttpCause::HeaderTooLarge);
        m_response.status = statusOf(request);
        if (isRedirect(m_response.status)) {
            location = header(request, L"Location");
            if (location && !location->empty())
                return true;
            location.reset();
        }
        m_response.etag = header(request, L"ETag");
        m_response.lastModified = header(request, L"Last-Modified");
        m_response.retryAfter = header(request, L"Retry-After");
        m_response.contentType = header(request, L"Content-Type");
        return readBody(*call, *target);
    }

    bool readBody(Call& call, const Target& target) {
        HINTERNET request = call.request.get();
        const std::string encoding =
            asciiLowered(header(request, L"Content-Encoding").value_or(""));
        const bool encoded = !encoding.empty() && encoding != "identity";
        // A compressed body the system does not decode is no body to hand on.
        if (encoded && !(m_decompresses && (encoding == "gzip" || encoding == "deflate")))
            return fail(HttpCause::BadEncoding, "not decoded here: " + encoding);
        const bool chunked =
            asciiLowered(header(request, L"Transfer-Encoding").value_or("")).find("chunked") !=
            std::string::npos;
        // Counted in the bytes as sent: only a plain body can be measured against it.
        const std::optional<std::string> length = header(request, L"Content-Length");
        bool measured = false;
        unsigned long long announced = 0;
        if (length) {
            try {
                announced = std::stoull(*length);
            } catch (const std::exception&) {
                return fail(HttpCause::NotHttp);
            }
            measured = !encoded;
        }
        if (measured && announced > m_request.maxBytes)
            return fail(HttpCause::TooLarge);

        std::string body;
        RequestState& state = *call.state;
        for (;;) {
            // Ask first how much is there and read no more: Wine reads a larger request to
            // its end in the caller's thread, where no limit of ours could stop it.
            arm(state);
            if (!::WinHttpQueryDataAvailable(request, nullptr))
                return failStep(Waited::Done, ::GetLastError(), Phase::Reading, call, target,
                                chunked);
            Waited waited = wait(call);
            if (waited != Waited::Done || state.error)
                return failStep(waited, state.error, Phase::Reading, call, target, chunked);
            const DWORD available = std::min<DWORD>(state.available, state.buffer.size());
            if (available == 0)
                break;
            arm(state);
            if (!::WinHttpReadData(request, state.buffer.data(), available, nullptr))
                return failStep(Waited::Done, ::GetLastError(), Phase::Reading, call, target,
                                chunked);
            waited = wait(call);
            if (waited != Waited::Done || state.error)
                return failStep(waited, state.error, Phase::Reading, call, target, chunked);
            const DWORD got = state.readBytes;
            if (got == 0)
                break;
            if (body.size() + got > m_request.maxBytes)
                return fail(HttpCause::TooLarge);
            body.append(state.buffer.data(), got);
        }
        const bool closed = [&] {
            std::lock_guard lock(state.mutex);
            return state.closedByServer;
        }();
        if (chunked && closed)
            return fail(HttpCause::LastChunkMissing);
        // 304 and HEAD-like answers announce a length they do not send.
        const int status = m_response.status;
        const bool noBody = status == 204 || status == 304 || (status >= 100 && status < 200);
        if (measured && !noBody && body.size() < announced)
            return fail(HttpCause::ShorterThanSaid);
        m_response.delimited = length || chunked || noBody;
        m_response.outcome = HttpResponse::Outcome::Ok;
        m_response.cause = HttpCause::None;
        m_response.error.clear();
        m_response.body = std::move(body);
        return true;
    }

    const HttpRequest& m_request;
    const Clock::time_point m_deadline;
    SharedStore m_extraRoots;
    InternetHandle m_session;
    bool m_decompresses = false;
    HttpResponse m_response;
};

} // namespace

HttpResponse httpGet(const HttpRequest& request) {
    return Fetch(request).run();
}

} // namespace zvu::platform
