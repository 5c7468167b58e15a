// Covers: platform/posix/http_client.cpp, platform/http_client.cpp
#include "element_server.h"
#include "emulator.h"
#include "http_client.h"
#include "http_outcome_names.h"
#include "temp_config.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace zvu::platform {

namespace {

using namespace std::chrono_literals;
using test::ElementServer;
using test::TempConfig;
using Outcome = HttpResponse::Outcome;

constexpr const char* kAgent = "zvufetch/test";
const std::string kElements = "OBJECT A\n1 00001U\n2 00001\n";

// How long a transfer may go without a byte. Under qemu-user a TLS handshake alone takes
// longer than a second (its arithmetic is emulated): that is the machine, not the client.
const std::chrono::seconds kStall = test::underEmulator() ? 5s : 1s;

// Short limits, so the faults end fast.
HttpRequest requestFor(const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.userAgent = kAgent;
    request.connectTimeout = 5s;
    request.stallTimeout = kStall;
    request.totalTimeout = 20s;
    request.maxBytes = 64 << 10;
    return request;
}

// A port nobody listens on: bound once for a moment, then closed.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The scripted faults, the files and, for https, a test CA with a server certificate it
// signed and a self-signed one, all for 127.0.0.1.
class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Only the servers on 127.0.0.1 are asked, never a proxy of the machine.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        ::setenv("no_proxy", "127.0.0.1", 1);

        s_files = std::make_unique<TempConfig>();
        const auto dir = s_files->root();
        s_files->writeFile("root/a.txt", kElements);
        s_files->writeFile("certs.sh", R"(set -e
ec='-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes'
openssl req -x509 $ec -keyout ca.key -out ca.pem -days 2 -subj '/CN=zvu test CA' \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
openssl req $ec -keyout server.key -out server.csr -subj /CN=127.0.0.1
printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' > server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
    -extfile server.ext -out server.pem
openssl req -x509 $ec -keyout self.key -out self.pem -days 2 -subj /CN=127.0.0.1 \
    -addext subjectAltName=IP:127.0.0.1
)");
        const std::string make = "cd '" + dir.string() + "' && bash certs.sh >certs.log 2>&1";
        ASSERT_EQ(std::system(make.c_str()), 0)
            << "openssl could not make the test certificates: see " << (dir / "certs.log");

        s_files->writeFile("routes.json", R"({
            "/moved": {"status": 301, "redirect": "/a.txt", "retry_after": "60",
                       "headers": {"ETag": "\"hop\""}},
            "/loop": {"status": 302, "redirect": "/loop"},
            "/cut": {"body": "0123456789", "short_by": 4},
            "/cut-chunked": {"body": "0123456789", "short_by": 4, "chunked": true},
            "/stall": {"body": "0123456789abcdefghij", "stall_after": 10},
            "/endless": {"endless": true},
            "/big": {"body_file": "big.txt"},
            "/forbidden": {"status": 403, "retry_after": "120", "body": "go away"},
            "/busy": {"status": 429, "retry_after": "3600", "body": "slow down"},
            "/missing": {"status": 404, "body": "no such set"}
        })");
        s_files->writeFile("big.txt", std::string(100'000, 'x'));
        s_http = std::make_unique<ElementServer>(
            ElementServer::Options{dir / "root", dir / "routes.json", {}, {}});
        s_files->writeFile("tls-routes.json", R"({"/down": {"status": 302, "redirect": ")" +
                                                  s_http->url("/a.txt") + R"("}})");
        s_https = std::make_unique<ElementServer>(ElementServer::Options{
            dir / "root", dir / "tls-routes.json", dir / "server.pem", dir / "server.key"});
        s_selfSigned = std::make_unique<ElementServer>(
            ElementServer::Options{dir / "root", {}, dir / "self.pem", dir / "self.key"});
    }

    static void TearDownTestSuite() {
        s_selfSigned.reset();
        s_https.reset();
        s_http.reset();
        s_files.reset();
    }

    static std::string caFile() { return (s_files->root() / "ca.pem").string(); }

    static inline std::unique_ptr<TempConfig> s_files;
    static inline std::unique_ptr<ElementServer> s_http;
    static inline std::unique_ptr<ElementServer> s_https;
    static inline std::unique_ptr<ElementServer> s_selfSigned;
};

TEST_F(HttpClientTest, GoodAnswerCarriesBodyAndValidators) {
    const HttpResponse response = httpGet(requestFor(s_http->url("/a.txt")));
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, kElements);
    EXPECT_EQ(response.effectiveUrl, s_http->url("/a.txt"));
    ASSERT_TRUE(response.etag);
    EXPECT_EQ(response.etag->front(), '"');
    ASSERT_TRUE(response.lastModified);
    EXPECT_NE(response.lastModified->find("GMT"), std::string::npos);
    EXPECT_FALSE(response.retryAfter);
}

TEST_F(HttpClientTest, ValidatorsOfTheCachedCopyAreSentAndAnswered304) {
    const HttpResponse first = httpGet(requestFor(s_http->url("/a.txt")));
    ASSERT_TRUE(first.ok() && first.etag && first.lastModified) << first.error;

    HttpRequest byTag = requestFor(s_http->url("/a.txt"));
    byTag.ifNoneMatch = first.etag;
    const HttpResponse sameTag = httpGet(byTag);
    ASSERT_EQ(sameTag.outcome, Outcome::Ok) << sameTag.error;
    EXPECT_EQ(sameTag.status, 304);
    EXPECT_EQ(sameTag.body, "");

    HttpRequest byDate = requestFor(s_http->url("/a.txt"));
    byDate.ifModifiedSince = first.lastModified;
    EXPECT_EQ(httpGet(byDate).status, 304);

    HttpRequest otherTag = requestFor(s_http->url("/a.txt"));
    otherTag.ifNoneMatch = "\"older\"";
    EXPECT_EQ(httpGet(otherTag).status, 200);

    const auto seen = s_http->requests();
    ASSERT_GE(seen.size(), 4u);
    const auto& last = seen.back();
    EXPECT_EQ(last.userAgent, kAgent);
    EXPECT_EQ(last.ifNoneMatch, "\"older\"");
    EXPECT_FALSE(last.ifModifiedSince);
    const auto& dated = seen[seen.size() - 2];
    EXPECT_EQ(dated.ifModifiedSince, first.lastModified);
    EXPECT_FALSE(dated.ifNoneMatch);
    for (const auto& request : seen)
        EXPECT_EQ(request.userAgent, kAgent);
}

TEST_F(HttpClientTest, RedirectIsFollowedAndOnlyTheFinalAnswersHeadersCount) {
    const HttpResponse response = httpGet(requestFor(s_http->url("/moved")));
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.effectiveUrl, s_http->url("/a.txt"));
    EXPECT_EQ(response.body, kElements);
    EXPECT_NE(response.etag, "\"hop\"");
    EXPECT_FALSE(response.retryAfter);
}

struct FaultCase {
    const char* name;
    const char* path;
    Outcome outcome;
    int status;             // checked when the outcome is Ok
    const char* retryAfter; // nullptr: none expected
};

class HttpFaultTest : public HttpClientTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(HttpFaultTest, EndsWithTheRightOutcome) {
    const FaultCase& fault = GetParam();
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse response = httpGet(requestFor(s_http->url(fault.path)));
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(response.outcome, fault.outcome) << response.error;
    // Well before the total limit: the stall limit (1 s, 5 s under qemu-user) or the size cap
    // ended it.
    EXPECT_LT(took, 10s);
    if (fault.outcome == Outcome::Ok) {
        EXPECT_EQ(response.status, fault.status);
        EXPECT_FALSE(response.body.empty());
    } else {
        EXPECT_FALSE(response.error.empty());
        // Nothing of a failed answer is handed on.
        EXPECT_EQ(response.body, "");
    }
    if (fault.retryAfter)
        EXPECT_EQ(response.retryAfter, fault.retryAfter);
    else
        EXPECT_FALSE(response.retryAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HttpFaultTest,
    ::testing::Values(FaultCase{"RedirectLoop", "/loop", Outcome::Redirect, 0, nullptr},
                      FaultCase{"ShortBody", "/cut", Outcome::Truncated, 0, nullptr},
                      FaultCase{"ChunkedCut", "/cut-chunked", Outcome::Truncated, 0, nullptr},
                      FaultCase{"Stall", "/stall", Outcome::Stalled, 0, nullptr},
                      FaultCase{"Endless", "/endless", Outcome::TooLarge, 0, nullptr},
                      FaultCase{"AnnouncedTooLarge", "/big", Outcome::TooLarge, 0, nullptr},
                      FaultCase{"Forbidden", "/forbidden", Outcome::Ok, 403, "120"},
                      FaultCase{"TooManyRequests", "/busy", Outcome::Ok, 429, "3600"},
                      FaultCase{"Missing", "/missing", Outcome::Ok, 404, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, StallAndSizeCapAreNamedForTheUser) {
    EXPECT_EQ(httpGet(requestFor(s_http->url("/stall"))).error,
              "no data for " + std::to_string(kStall.count()) + " s");
    EXPECT_EQ(httpGet(requestFor(s_http->url("/endless"))).error, "larger than 64 KiB");
    EXPECT_EQ(httpGet(requestFor(s_http->url("/loop"))).error, "more than 5 redirects");
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkFailure) {
    const HttpResponse response =
        httpGet(requestFor("http://127.0.0.1:" + std::to_string(closedPort()) + "/a.txt"));
    EXPECT_EQ(response.outcome, Outcome::Network);
    EXPECT_EQ(response.error, "connection refused");
}

TEST_F(HttpClientTest, ProxyOfTheEnvironmentIsUsed) {
    // The plain server stands in for the proxy; without it the URL meets a closed port.
    const std::string url = "http://localhost:" + std::to_string(closedPort()) + "/a.txt";
    ::setenv("http_proxy", s_http->baseUrl().c_str(), 1);
    const HttpResponse response = httpGet(requestFor(url));
    ::unsetenv("http_proxy");
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.body, kElements);
    EXPECT_EQ(s_http->requestsFor(url), 1u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsUrlsAreUsed) {
    for (const char* url : {"ftp://127.0.0.1/a.txt", "file:///etc/passwd", "127.0.0.1/a.txt", ""}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(httpGet(requestFor(url)).outcome, Outcome::BadUrl);
    }
}

TEST_F(HttpClientTest, HttpsWithTheTestCaIsAccepted) {
    HttpRequest request = requestFor(s_https->url("/a.txt"));
    request.extraCaFile = caFile();
    const HttpResponse response = httpGet(request);
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, kElements);
}

TEST_F(HttpClientTest, UntrustedCertificatesAreRefused) {
    // The test CA not given: its server is as untrusted as a self-signed one.
    for (const auto* server : {s_https.get(), s_selfSigned.get()}) {
        SCOPED_TRACE(server->baseUrl());
        HttpRequest request = requestFor(server->url("/a.txt"));
        if (server == s_selfSigned.get())
            request.extraCaFile = caFile();
        const HttpResponse response = httpGet(request);
        EXPECT_EQ(response.outcome, Outcome::Tls);
        EXPECT_EQ(response.error, "certificate not trusted");
        EXPECT_EQ(response.body, "");
    }
}

TEST_F(HttpClientTest, RedirectFromHttpsToHttpIsRefused) {
    const std::size_t asked = s_http->requestsFor("/a.txt");
    HttpRequest request = requestFor(s_https->url("/down"));
    request.extraCaFile = caFile();
    const HttpResponse response = httpGet(request);
    EXPECT_EQ(response.outcome, Outcome::Redirect);
    EXPECT_FALSE(response.error.empty());
    EXPECT_EQ(response.body, "");
    // The plain server was never asked.
    EXPECT_EQ(s_http->requestsFor("/a.txt"), asked);
}

} // namespace
} // namespace zvu::platform
