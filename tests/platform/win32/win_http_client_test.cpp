// Covers: platform/win32/http_client.cpp, platform/win32/http_certificates.cpp,
// platform/http_redirect.cpp, platform/http_client.cpp
#include "platform/http_client.h"
#include "platform/http_redirect.h"
#include "tests/support/http_outcome_names.h"
#include "tests/support/next_hop_cases.h"

// Before anything that brings windows.h, as winsock2.h must be.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

// WinHTTP under Wine against the simulated element sources that scripts/test-windows.sh
// starts on the host: plain http (tests/platform/win32/http_source, its base URL in
// ZVU_TEST_SOURCE_URL) and three https ones for localhost (ZVU_TEST_TLS_URL from a test CA
// whose file is ZVU_TEST_CA_FILE, ZVU_TEST_TLS_EXPIRED_URL from it but expired,
// ZVU_TEST_TLS_SELF_SIGNED_URL self-signed). Where Wine answers otherwise than Windows
// would, the case says so.

namespace zvu::platform {

namespace {

using namespace std::chrono_literals;
using Outcome = HttpResponse::Outcome;
using Clock = std::chrono::steady_clock;

constexpr const char* kAgent = "zvufetch/test";
const std::string kElements = "OBJECT A\n1 00001U\n2 00001\n";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

HttpRequest requestTo(const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.userAgent = kAgent;
    request.connectTimeout = 5s;
    request.stallTimeout = 5s;
    request.totalTimeout = 30s;
    request.maxBytes = 64 << 10;
    return request;
}

class WinHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_base = environment("ZVU_TEST_SOURCE_URL");
        if (m_base.empty())
            GTEST_SKIP() << "ZVU_TEST_SOURCE_URL not set: run by scripts/test-windows.sh";
    }

    HttpRequest requestFor(const std::string& path, std::size_t maxBytes = 64 << 10) const {
        HttpRequest request = requestTo(m_base + path);
        request.maxBytes = maxBytes;
        return request;
    }

    std::string m_base;
};

TEST_F(WinHttpClientTest, GoodAnswerCarriesBodyAndValidators) {
    const HttpResponse response = httpGet(requestFor("/a.txt"));
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, kElements);
    EXPECT_TRUE(response.delimited);
    EXPECT_EQ(response.effectiveUrl, m_base + "/a.txt");
    ASSERT_TRUE(response.etag);
    EXPECT_EQ(response.etag->front(), '"');
    ASSERT_TRUE(response.lastModified);
    EXPECT_NE(response.lastModified->find("GMT"), std::string::npos);
}

TEST_F(WinHttpClientTest, MatchingValidatorIsAnswered304) {
    const HttpResponse first = httpGet(requestFor("/a.txt"));
    ASSERT_TRUE(first.ok() && first.etag) << first.error;
    HttpRequest again = requestFor("/a.txt");
    again.ifNoneMatch = first.etag;
    const HttpResponse response = httpGet(again);
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 304);
    EXPECT_EQ(response.body, "");
}

TEST_F(WinHttpClientTest, RedirectIsFollowedAndOnlyTheFinalAnswersHeadersCount) {
    const HttpResponse response = httpGet(requestFor("/moved"));
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.effectiveUrl, m_base + "/a.txt");
    EXPECT_EQ(response.body, kElements);
    EXPECT_NE(response.etag, "\"hop\"");
    EXPECT_FALSE(response.retryAfter);
}

TEST_F(WinHttpClientTest, FiveRedirectsAreFollowedAndASixthIsNot) {
    const HttpResponse five = httpGet(requestFor("/hop5"));
    ASSERT_EQ(five.outcome, Outcome::Ok) << five.error;
    EXPECT_EQ(five.body, kElements);
    const HttpResponse six = httpGet(requestFor("/hop6"));
    EXPECT_EQ(six.cause, HttpCause::TooManyRedirects) << six.error;
    EXPECT_EQ(six.error, "more than 5 redirects");
}

TEST_F(WinHttpClientTest, FaultsEndWithTheRightOutcome) {
    struct Case {
        const char* path;
        std::size_t maxBytes;
        HttpCause cause;
        int status;
    };
    const Case cases[] = {
        {"/loop", 64 << 10, HttpCause::TooManyRedirects, 0},
        {"/cut", 64 << 10, HttpCause::ShorterThanSaid, 0},
        // WinHTTP reads it as whole under Wine; the client sees the close.
        {"/cut-chunked", 64 << 10, HttpCause::LastChunkMissing, 0},
        {"/endless", 64 << 10, HttpCause::TooLarge, 0},
        // a.txt announces more than this cap.
        {"/a.txt", 16, HttpCause::TooLarge, 0},
        // Wine takes any header; the client refuses a line over libcurl's 100 KiB too.
        {"/big-header", 64 << 10, HttpCause::HeaderTooLarge, 0},
        // Wine decodes nothing, so the gzip it did not ask for is refused, not handed on.
        {"/not-gzip", 64 << 10, HttpCause::BadEncoding, 0},
        {"/busy", 64 << 10, HttpCause::None, 429},
    };
    for (const Case& fault : cases) {
        SCOPED_TRACE(fault.path);
        const HttpResponse response = httpGet(requestFor(fault.path, fault.maxBytes));
        EXPECT_EQ(response.cause, fault.cause) << response.error;
        EXPECT_EQ(response.outcome, outcomeOf(fault.cause));
        if (fault.cause == HttpCause::None) {
            EXPECT_EQ(response.status, fault.status);
        } else {
            EXPECT_FALSE(response.error.empty());
            EXPECT_EQ(response.body, "");
        }
    }
    EXPECT_EQ(httpGet(requestFor("/cut-chunked")).error,
              "answer cut short (closed before its last chunk)");
}

TEST_F(WinHttpClientTest, OnlyTheFramingOfTheAnswerProvesItWhole) {
    struct Case {
        const char* path;
        std::string body;
        bool delimited;
    };
    const Case cases[] = {
        {"/a.txt", kElements, true},
        {"/chunked", "0123456789\n", true},
        {"/old-server", "0123456789\n", false},
        {"/old-server-cut", "0123456", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse response = httpGet(requestFor(c.path));
        ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.delimited, c.delimited);
    }
    // Wine reports a reset as an orderly close, so there the cut answer can only say that
    // it is not delimited; Windows (and libcurl) name the reset.
    const HttpResponse reset = httpGet(requestFor("/cut-reset"));
    if (reset.ok())
        EXPECT_FALSE(reset.delimited);
    else
        EXPECT_EQ(reset.cause, HttpCause::ResetInBody) << reset.error;
}

TEST_F(WinHttpClientTest, StallEndsWithinItsLimit) {
    HttpRequest request = requestFor("/stall");
    request.stallTimeout = 1s;
    const auto started = Clock::now();
    const HttpResponse response = httpGet(request);
    EXPECT_LT(Clock::now() - started, 10s);
    EXPECT_EQ(response.cause, HttpCause::Stalled) << response.error;
    EXPECT_EQ(response.error, "no data for 1 s");
    EXPECT_EQ(response.body, "");
}

TEST_F(WinHttpClientTest, LimitsHoldFromTheConnectionToTheLastByte) {
    struct Ending {
        HttpCause cause;
        const char* error;
        std::chrono::milliseconds limit; // when it must have ended, not earlier
    };
    struct Case {
        const char* path;
        Ending ending;
        std::optional<Ending> underWine;
    };
    const Ending total{HttpCause::TotalTimeout, "not done within 3 s", 3s};
    // A byte every 0.3 s is never a stall of 1 s, in the headers as in the body, but the
    // total of 3 s ends it. A header line every 1.6 s leaves gaps that are stalls; Wine
    // reads the headers of an asynchronous request without the receive time-out, so there
    // the total limit ends it.
    const Case cases[] = {
        {"/head-bytes", total, std::nullopt},
        {"/body-bytes", total, std::nullopt},
        {"/head-lines", {HttpCause::Stalled, "no data for 1 s", 1s}, total},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request = requestFor(c.path);
        request.stallTimeout = 1s;
        request.totalTimeout = 3s;
        const auto started = Clock::now();
        const HttpResponse response = httpGet(request);
        const auto took = Clock::now() - started;
        const Ending& ending =
            c.underWine && response.cause == c.underWine->cause ? *c.underWine : c.ending;
        EXPECT_EQ(response.cause, ending.cause) << response.error;
        EXPECT_EQ(response.error, ending.error);
        // The tick of Wine's clocks is about 16 ms.
        EXPECT_GE(took, ending.limit - 50ms);
        EXPECT_LT(took, ending.limit + 1500ms);
    }
}

// A listener that never accepts, its backlog filled by one connection of its own: the
// system drops every further connection attempt, so a connect to it never completes.
class FullListener {
public:
    FullListener() {
        WSADATA data;
        m_started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 0);
        int length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        m_filled =
            ::connect(m_filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~FullListener() {
        ::closesocket(m_filler);
        ::closesocket(m_listener);
        if (m_started)
            ::WSACleanup();
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    int port() const { return m_port; }
    bool filled() const { return m_filled; }

private:
    bool m_started = false;
    SOCKET m_listener = INVALID_SOCKET;
    SOCKET m_filler = INVALID_SOCKET;
    int m_port = 0;
    bool m_filled = false;
};

TEST_F(WinHttpClientTest, ConnectLimitCountsMilliseconds) {
    const FullListener listener;
    ASSERT_TRUE(listener.filled());
    HttpRequest request = requestFor("");
    request.url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/";
    request.connectTimeout = 1s;
    const auto started = Clock::now();
    const HttpResponse response = httpGet(request);
    const auto took = Clock::now() - started;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 4s);
    EXPECT_EQ(response.cause, HttpCause::ConnectTimeout) << response.error;
    EXPECT_EQ(response.error, "no connection within 1 s");
}

TEST_F(WinHttpClientTest, RefusedConnectionIsANetworkFailure) {
    // WinHTTP has one error for every connect that fails, so where libcurl says
    // "connection refused" this says "cannot connect" with the system's words.
    // A port that was ours for a moment and is closed again.
    const int port = [] {
        const FullListener listener;
        return listener.port();
    }();
    HttpRequest request = requestFor("");
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/a.txt";
    const HttpResponse response = httpGet(request);
    EXPECT_EQ(response.cause, HttpCause::CannotConnect) << response.error;
    EXPECT_EQ(response.outcome, Outcome::Network);
    EXPECT_EQ(response.error.rfind("cannot connect", 0), 0u) << response.error;
}

TEST_F(WinHttpClientTest, CompressedAnswersAreDecodedOrNotAskedFor) {
    // Windows asks for gzip and deflate and decodes them; Wine offers no decompression, so
    // nothing compressed is asked for and the source answers plain.
    for (const char* path : {"/gzip", "/deflate"}) {
        SCOPED_TRACE(path);
        const HttpResponse response = httpGet(requestFor(path));
        ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
        EXPECT_EQ(response.body, "OBJECT A\nOBJECT A\nOBJECT A\n");
    }
}

TEST_F(WinHttpClientTest, SizeLimitCountsTheDecodedBody) {
    // 40 MiB decoded: over the default limit, whether it comes compressed or not.
    HttpRequest request = requestFor("/bomb");
    request.maxBytes = HttpRequest{}.maxBytes;
    const HttpResponse response = httpGet(request);
    EXPECT_EQ(response.cause, HttpCause::TooLarge) << response.error;
    EXPECT_EQ(response.error, "answer larger than 32 MiB");
    EXPECT_EQ(response.body, "");
}

TEST_F(WinHttpClientTest, RetryAfterIsReadBack) {
    const HttpResponse response = httpGet(requestFor("/busy"));
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 429);
    EXPECT_EQ(response.retryAfter, "3600");
}

TEST_F(WinHttpClientTest, OnlyHttpAndHttpsUrlsAreUsed) {
    for (const char* url : {"ftp://127.0.0.1/a.txt", "file:///c:/windows/win.ini", ""}) {
        SCOPED_TRACE(url);
        HttpRequest request = requestFor("");
        request.url = url;
        EXPECT_EQ(httpGet(request).outcome, Outcome::BadUrl);
    }
}

// The user's proxy, set by hand in the settings that WinHTTP reads for the current user
// (the Internet Settings' DefaultConnectionSettings), put back as it was afterwards.
class UserProxySetting {
public:
    UserProxySetting(const std::string& proxy, const std::string& bypass) {
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &m_key, nullptr) != ERROR_SUCCESS)
            return;
        DWORD size = 0;
        if (::RegQueryValueExA(m_key, kValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
            m_previous.emplace(size, '\0');
            ::RegQueryValueExA(m_key, kValue, nullptr, nullptr,
                               reinterpret_cast<BYTE*>(m_previous->data()), &size);
        }
        // Version, counter, flags (2: a proxy set by hand), then each text with its length.
        std::string blob;
        auto number = [&blob](DWORD value) {
            blob.append(reinterpret_cast<const char*>(&value), sizeof value);
        };
        auto text = [&](const std::string& value) {
            number(static_cast<DWORD>(value.size()));
            blob += value;
        };
        number(0x46);
        number(1);
        number(2);
        text(proxy);
        text(bypass);
        text("");
        for (int i = 0; i < 8; ++i)
            number(0);
        m_set = ::RegSetValueExA(m_key, kValue, 0, REG_BINARY,
                                 reinterpret_cast<const BYTE*>(blob.data()),
                                 static_cast<DWORD>(blob.size())) == ERROR_SUCCESS;
    }
    ~UserProxySetting() {
        if (!m_key)
            return;
        if (m_previous)
            ::RegSetValueExA(m_key, kValue, 0, REG_BINARY,
                             reinterpret_cast<const BYTE*>(m_previous->data()),
                             static_cast<DWORD>(m_previous->size()));
        else
            ::RegDeleteValueA(m_key, kValue);
        ::RegCloseKey(m_key);
    }
    UserProxySetting(const UserProxySetting&) = delete;
    UserProxySetting& operator=(const UserProxySetting&) = delete;

    bool set() const { return m_set; }

private:
    static constexpr const char* kKey =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
    static constexpr const char* kValue = "DefaultConnectionSettings";
    HKEY m_key = nullptr;
    std::optional<std::string> m_previous;
    bool m_set = false;
};

TEST_F(WinHttpClientTest, ProxyOfTheUserIsUsed) {
    // The plain source stands in for the proxy: the host asked for exists nowhere else. The
    // other tests, which may run meanwhile, ask 127.0.0.1 and localhost, which bypass it.
    const UserProxySetting proxy(m_base.substr(m_base.find("://") + 3), "127.0.0.1;localhost");
    ASSERT_TRUE(proxy.set());
    HttpRequest request = requestFor("");
    request.url = "http://zvu-proxy-test.invalid/a.txt";
    const HttpResponse response = httpGet(request);
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.body, kElements);
}

// The https sources; skipped where the script did not start them.
class WinHttpsClientTest : public WinHttpClientTest {
protected:
    void SetUp() override {
        WinHttpClientTest::SetUp();
        if (IsSkipped())
            return;
        m_tls = environment("ZVU_TEST_TLS_URL");
        m_expired = environment("ZVU_TEST_TLS_EXPIRED_URL");
        m_selfSigned = environment("ZVU_TEST_TLS_SELF_SIGNED_URL");
        m_caFile = environment("ZVU_TEST_CA_FILE");
        if (m_tls.empty() || m_expired.empty() || m_selfSigned.empty() || m_caFile.empty())
            GTEST_SKIP() << "the https sources are started by scripts/test-windows.sh";
    }

    HttpRequest withTestCa(const std::string& url) const {
        HttpRequest request = requestTo(url);
        request.extraCaFile = m_caFile;
        return request;
    }

    std::string m_tls;
    std::string m_expired;
    std::string m_selfSigned;
    std::string m_caFile;
};

TEST_F(WinHttpsClientTest, HttpsWithTheTestCaIsAccepted) {
    const HttpResponse response = httpGet(withTestCa(m_tls + "/a.txt"));
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, kElements);
}

TEST_F(WinHttpsClientTest, RefusedCertificatesAreNamedByTheirReason) {
    struct Case {
        const char* name;
        std::string url;
        bool withTestCa;
        HttpCause cause;
        const char* error;
    };
    // The certificates name localhost; 127.0.0.1 is another name for the same server.
    const std::string byAddress = "https://127.0.0.1" + m_tls.substr(m_tls.rfind(':'));
    const Case cases[] = {
        {"expired", m_expired + "/a.txt", true, HttpCause::CertificateExpired,
         "certificate expired"},
        {"other host", byAddress + "/a.txt", true, HttpCause::CertificateWrongHost,
         "certificate is for another host name"},
        {"CA not given", m_tls + "/a.txt", false, HttpCause::CertificateUnknownAuthority,
         "certificate from an unknown authority"},
        {"self-signed", m_selfSigned + "/a.txt", true, HttpCause::CertificateUnknownAuthority,
         "certificate from an unknown authority"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = c.withTestCa ? withTestCa(c.url) : requestTo(c.url);
        const HttpResponse response = httpGet(request);
        EXPECT_EQ(response.outcome, Outcome::Tls);
        EXPECT_EQ(response.cause, c.cause) << response.error;
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.body, "");
    }
}

TEST_F(WinHttpsClientTest, UnreadableExtraCaFileIsATlsFailure) {
    HttpRequest request = withTestCa(m_tls + "/a.txt");
    request.extraCaFile = m_caFile + ".missing";
    const HttpResponse response = httpGet(request);
    EXPECT_EQ(response.cause, HttpCause::CaFileUnreadable) << response.error;
}

TEST_F(WinHttpsClientTest, RedirectFromHttpsToHttpIsRefused) {
    const HttpResponse response = httpGet(withTestCa(m_tls + "/down"));
    EXPECT_EQ(response.cause, HttpCause::RedirectLeavesHttps) << response.error;
    EXPECT_EQ(response.body, "");
}

// The redirect rule alone: no server needed.
TEST(NextHopTest, FollowsLocationsAndNeverLeavesHttps) {
    for (const test::NextHopCase& c : test::nextHopCases()) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.location);
        const NextHop hop = nextHop(c.current, c.location);
        EXPECT_EQ(hop.refusal, c.refusal);
        EXPECT_EQ(hop.url, c.next ? c.next : "");
    }
}

} // namespace
} // namespace zvu::platform
