#include "http_client.h"

#include "ascii_text.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cstdio>
#include <utility>

// WinHTTP checks certificates against the system's store only: extraCaFile is not used here.
// WinHTTP hides the chunks of a chunked answer: one cut before its last chunk is taken as
// whole where WinHTTP itself does not report it (Wine's does not). A cut answer with a
// Content-Length is always caught.

namespace zvu::platform {

namespace {

using Outcome = HttpResponse::Outcome;
using Clock = std::chrono::steady_clock;

// Owns one WinHTTP handle (session, connection or request) and closes it once.
class InternetHandle {
public:
    explicit InternetHandle(HINTERNET handle = nullptr) : m_handle(handle) {}
    ~InternetHandle() {
        if (m_handle)
            ::WinHttpCloseHandle(m_handle);
    }
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    InternetHandle(InternetHandle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr)) {}
    InternetHandle& operator=(InternetHandle&& other) noexcept {
        std::swap(m_handle, other.m_handle);
        return *this;
    }

    HINTERNET get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle;
};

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

// A Location header made absolute against the URL that sent it.
std::string resolveLocation(const std::string& base, const std::string& location) {
    const auto schemeEnd = location.find("://");
    if (schemeEnd != std::string::npos && location.find('/') > schemeEnd)
        return location;
    const auto baseScheme = base.find("://");
    if (location.starts_with("//"))
        return base.substr(0, baseScheme + 1) + location;
    const auto pathStart = base.find('/', baseScheme + 3);
    const std::string origin = base.substr(0, pathStart);
    if (location.starts_with("/"))
        return origin + location;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    return origin + path.substr(0, path.rfind('/') + 1) + location;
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

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The session with the user's proxy: the system's automatic choice where there is one
// (Windows 8.1 on), else the proxy set for the current user, else WinHTTP's own default.
InternetHandle openSession(const std::wstring& agent) {
    if (HINTERNET automatic = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0))
        return InternetHandle(automatic);
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
    if (::WinHttpGetIEProxyConfigForCurrentUser(&user)) {
        InternetHandle named;
        if (user.lpszProxy)
            named = InternetHandle(::WinHttpOpen(
                agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, user.lpszProxy,
                user.lpszProxyBypass ? user.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0));
        for (LPWSTR text : {user.lpszAutoConfigUrl, user.lpszProxy, user.lpszProxyBypass})
            if (text)
                ::GlobalFree(text);
        if (named)
            return named;
    }
    return InternetHandle(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                        WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
}

// WSAETIMEDOUT: Wine's WinHTTP reports a receive time-out as the socket's error.
constexpr DWORD kSocketTimeout = 10060;

bool isCertificateError(DWORD error) {
    switch (error) {
    case ERROR_WINHTTP_SECURE_FAILURE:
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

// One GET that follows redirects itself, so it can count them, refuse https to http and
// take only the final answer's headers.
class Fetch {
public:
    explicit Fetch(const HttpRequest& request)
        : m_request(request), m_deadline(Clock::now() + request.totalTimeout) {}

    HttpResponse run() {
        std::string url = m_request.url;
        const std::string scheme = asciiLowered(url.substr(0, url.find("://")));
        if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https"))
            return fail(Outcome::BadUrl, "not an http or https URL");
        const InternetHandle session = openSession(wide(m_request.userAgent));
        if (!session)
            return fail(Outcome::Network, "cannot start a transfer");
        DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        ::WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);

        for (int hop = 0;; ++hop) {
            m_response = HttpResponse{};
            m_response.effectiveUrl = url;
            std::optional<std::string> location;
            if (!exchange(session.get(), url, location))
                return std::move(m_response);
            if (!location)
                return std::move(m_response);
            if (hop >= m_request.maxRedirects)
                return fail(Outcome::Redirect,
                            "more than " + std::to_string(m_request.maxRedirects) + " redirects");
            const std::string next = resolveLocation(url, *location);
            const std::string nextScheme = asciiLowered(next.substr(0, next.find("://")));
            if (asciiLowered(url.substr(0, 6)) == "https:" && nextScheme != "https")
                return fail(Outcome::Redirect, "refused a redirect from https to another scheme");
            if (nextScheme != "http" && nextScheme != "https")
                return fail(Outcome::Redirect, "refused a redirect to a scheme other than http(s)");
            url = next;
        }
    }

private:
    void setFailure(Outcome outcome, std::string error) {
        m_response.outcome = outcome;
        m_response.error = std::move(error);
        m_response.body.clear();
    }

    HttpResponse fail(Outcome outcome, std::string error) {
        setFailure(outcome, std::move(error));
        return std::move(m_response);
    }

    std::chrono::milliseconds left() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
    }

    // Where a call failed tells what a time-out or a broken connection means.
    enum class Phase { Connecting, Waiting, Reading };

    // Records a failed call's outcome; always false.
    bool failed(DWORD error, Phase phase) {
        const bool receiving = phase != Phase::Connecting;
        if (error == ERROR_WINHTTP_TIMEOUT || error == kSocketTimeout) {
            if (left() <= std::chrono::milliseconds(0) || left() < m_request.stallTimeout)
                setFailure(Outcome::TimedOut,
                           "not done within " + durationText(m_request.totalTimeout));
            else if (receiving)
                setFailure(Outcome::Stalled, "no data for " + durationText(m_request.stallTimeout));
            else
                setFailure(Outcome::TimedOut,
                           "no connection within " + durationText(m_request.connectTimeout));
        } else if (isCertificateError(error)) {
            setFailure(Outcome::Tls, "certificate not trusted");
        } else if (error == ERROR_WINHTTP_SECURE_CHANNEL_ERROR) {
            setFailure(Outcome::Tls, "TLS handshake failed");
        } else if (error == ERROR_WINHTTP_NAME_NOT_RESOLVED) {
            setFailure(Outcome::Network, "host not found");
        } else if (error == ERROR_WINHTTP_CANNOT_CONNECT) {
            setFailure(Outcome::Network, "cannot connect");
        } else if (error == ERROR_WINHTTP_INVALID_SERVER_RESPONSE) {
            setFailure(Outcome::Network, "not an HTTP answer");
        } else if (error == ERROR_WINHTTP_INVALID_URL ||
                   error == ERROR_WINHTTP_UNRECOGNIZED_SCHEME) {
            setFailure(Outcome::BadUrl, "malformed URL");
        } else if (phase == Phase::Reading) {
            setFailure(Outcome::Truncated, "answer cut short");
        } else {
            setFailure(Outcome::Network, "connection broken");
        }
        return false;
    }

    // Sends one GET and reads its answer; location is set when the answer is a redirect.
    // False when the transfer failed (m_response says how).
    bool exchange(HINTERNET session, const std::string& url, std::optional<std::string>& location) {
        const std::wstring wideUrl = wide(url);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        parts.dwHostNameLength = static_cast<DWORD>(-1);
        parts.dwUrlPathLength = static_cast<DWORD>(-1);
        parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        if (!::WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts) || parts.dwHostNameLength == 0)
            return failed(ERROR_WINHTTP_INVALID_URL, Phase::Connecting);
        const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
        path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (path.empty())
            path = L"/";

        if (left() <= std::chrono::milliseconds(0))
            return failed(ERROR_WINHTTP_TIMEOUT, Phase::Connecting);
        const int connect = static_cast<int>(std::min(m_request.connectTimeout, left()).count());
        const int stall = static_cast<int>(std::min(m_request.stallTimeout, left()).count());
        ::WinHttpSetTimeouts(session, connect, connect, stall, stall);

        const InternetHandle connection(::WinHttpConnect(session, host.c_str(), parts.nPort, 0));
        if (!connection)
            return failed(::GetLastError(), Phase::Connecting);
        const InternetHandle request(::WinHttpOpenRequest(
            connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
            WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request)
            return failed(::GetLastError(), Phase::Connecting);
        std::wstring headers;
        if (m_request.ifNoneMatch)
            headers +=
                L"If-None-Match: " + wide(withoutLineBreaks(*m_request.ifNoneMatch)) + L"\r\n";
        if (m_request.ifModifiedSince)
            headers += L"If-Modified-Since: " +
                       wide(withoutLineBreaks(*m_request.ifModifiedSince)) + L"\r\n";
        if (!::WinHttpSendRequest(
                request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                headers.empty() ? 0 : static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
            return failed(::GetLastError(), Phase::Connecting);
        if (!::WinHttpReceiveResponse(request.get(), nullptr))
            return failed(::GetLastError(), Phase::Waiting);

        m_response.status = statusOf(request.get());
        if (isRedirect(m_response.status)) {
            location = header(request.get(), L"Location");
            if (location)
                return true;
        }
        m_response.etag = header(request.get(), L"ETag");
        m_response.lastModified = header(request.get(), L"Last-Modified");
        m_response.retryAfter = header(request.get(), L"Retry-After");
        m_response.contentType = header(request.get(), L"Content-Type");
        return readBody(request.get());
    }

    bool readBody(HINTERNET request) {
        std::optional<unsigned long long> announced;
        if (const auto length = header(request, L"Content-Length")) {
            try {
                announced = std::stoull(*length);
            } catch (const std::exception&) {
                return failed(ERROR_WINHTTP_INVALID_SERVER_RESPONSE, Phase::Waiting);
            }
        }
        if (announced && *announced > m_request.maxBytes) {
            setFailure(Outcome::TooLarge, "larger than " + sizeText(m_request.maxBytes));
            return false;
        }
        std::string body;
        char buffer[16384];
        for (;;) {
            if (left() <= std::chrono::milliseconds(0))
                return failed(ERROR_WINHTTP_TIMEOUT, Phase::Reading);
            DWORD got = 0;
            if (!::WinHttpReadData(request, buffer, sizeof buffer, &got))
                return failed(::GetLastError(), Phase::Reading);
            if (got == 0)
                break;
            if (body.size() + got > m_request.maxBytes) {
                setFailure(Outcome::TooLarge, "larger than " + sizeText(m_request.maxBytes));
                return false;
            }
            body.append(buffer, got);
        }
        // 304 and HEAD-like answers announce a length they do not send.
        if (announced && m_response.status != 304 && body.size() < *announced) {
            setFailure(Outcome::Truncated, "answer cut short");
            return false;
        }
        m_response.outcome = Outcome::Ok;
        m_response.error.clear();
        m_response.body = std::move(body);
        return true;
    }

    const HttpRequest& m_request;
    const Clock::time_point m_deadline;
    HttpResponse m_response;
};

} // namespace

HttpResponse httpGet(const HttpRequest& request) {
    return Fetch(request).run();
}

} // namespace zvu::platform
