// Covers: platform/win32/http_client.cpp, platform/http_client.cpp
#include "http_client.h"
#include "http_outcome_names.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>

// WinHTTP under Wine against the simulated element source that scripts/test-windows.sh
// starts on the host (tests/platform/win32/http_source), its base URL in ZVU_TEST_SOURCE_URL.

namespace zvu::platform {

namespace {

using namespace std::chrono_literals;
using Outcome = HttpResponse::Outcome;

constexpr const char* kAgent = "zvufetch/test";
const std::string kElements = "OBJECT A\n1 00001U\n2 00001\n";

class WinHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("ZVU_TEST_SOURCE_URL");
        if (!base || !*base)
            GTEST_SKIP() << "ZVU_TEST_SOURCE_URL not set: run by scripts/test-windows.sh";
        m_base = base;
    }

    HttpRequest requestFor(const std::string& path, std::size_t maxBytes = 64 << 10) const {
        HttpRequest request;
        request.url = m_base + path;
        request.userAgent = kAgent;
        request.connectTimeout = 5s;
        request.stallTimeout = 5s;
        request.totalTimeout = 30s;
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

TEST_F(WinHttpClientTest, FaultsEndWithTheRightOutcome) {
    struct Case {
        const char* path;
        std::size_t maxBytes;
        Outcome outcome;
        int status;
    };
    const Case cases[] = {
        {"/loop", 64 << 10, Outcome::Redirect, 0},
        {"/cut", 64 << 10, Outcome::Truncated, 0},
        {"/endless", 64 << 10, Outcome::TooLarge, 0},
        // a.txt announces more than this cap.
        {"/a.txt", 16, Outcome::TooLarge, 0},
        {"/busy", 64 << 10, Outcome::Ok, 429},
    };
    for (const Case& fault : cases) {
        SCOPED_TRACE(fault.path);
        const HttpResponse response = httpGet(requestFor(fault.path, fault.maxBytes));
        EXPECT_EQ(response.outcome, fault.outcome) << response.error;
        if (fault.outcome == Outcome::Ok) {
            EXPECT_EQ(response.status, fault.status);
        } else {
            EXPECT_FALSE(response.error.empty());
            EXPECT_EQ(response.body, "");
        }
    }
}

TEST_F(WinHttpClientTest, StallEndsWithinItsLimit) {
    HttpRequest request = requestFor("/stall");
    request.stallTimeout = 1s;
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse response = httpGet(request);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(response.outcome, Outcome::Stalled) << response.error;
    EXPECT_EQ(response.error, "no data for 1 s");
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

TEST_F(WinHttpClientTest, RedirectFromHttpsToHttpIsRefused) {
    GTEST_SKIP() << "needs an https source whose test CA Wine trusts; WinHTTP takes its "
                    "authorities from the system store only, which the test cannot extend";
}

} // namespace
} // namespace zvu::platform
