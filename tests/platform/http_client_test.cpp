// Covers: platform/posix/http_client.cpp, platform/http_client.cpp, platform/http_redirect.cpp
#include "platform/http_client.h"
#include "platform/http_redirect.h"
#include "tests/support/element_server.h"
#include "tests/support/emulator.h"
#include "tests/support/http_outcome_names.h"
#include "tests/support/next_hop_cases.h"
#include "tests/support/temp_config.h"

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
using Clock = std::chrono::steady_clock;

// The suite's tests share one plain server, and the validator test checks the agent of every
// request that server hands back. A request sent to it with another agent would therefore fail
// that test too.
constexpr const char* kAgent = "zvufetch/test";
// Served as /a.txt and compared byte for byte. Its lines end in LF alone, so a client that
// converted line ends would fail the comparison.
const std::string kElements = "OBJECT A\n1 00001U\n2 00001\n";

// How long a transfer may go without a byte. Under qemu-user a TLS handshake alone takes
// longer than a second (its arithmetic is emulated): that is the machine, not the client.
const std::chrono::seconds kStall = test::underEmulator() ? 5s : 1s;

// Short limits, so the faults end fast.
HttpRequest requestFor(const std::string& url) {
    // The stall limit lies far below the total limit, so a silent server is ended by the former. A
    // test that checks one limit by the clock overrides the others where they would get in its
    // way.
    HttpRequest request;
    request.url = url;
    request.userAgent = kAgent;
    request.connectTimeout = 5s;
    request.stallTimeout = kStall;
    request.totalTimeout = 20s;
    // 64 << 10 is 65,536 bytes, which the error text gives as "64 KiB". It must stay below the
    // 100,000 bytes of big.txt, or the AnnouncedTooLarge case would pass as a good answer.
    request.maxBytes = 64 << 10;
    return request;
}

// Port 0 lets the kernel pick a free port at bind, and portOf reads it back. Address and port go
// into the structure in network byte order, hence htonl and htons.
sockaddr_in loopback(int port = 0) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// Asks the socket itself for the port it was bound to. The length goes in as the size of the
// buffer, and the address starts zeroed, so a failed call yields port 0.
int portOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A port nobody listens on: bound once for a moment, then closed.
int closedPort() {
    // The socket is bound but never put into the listening state, so a connection to its port is
    // refused at once instead of timing out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback();
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // The number has to be read while the socket is still open, because it comes from the
    // descriptor.
    const int port = portOf(fd);
    ::close(fd);
    return port;
}

// A listener that never accepts, its backlog filled by one connection of its own: the
// kernel drops every further connection attempt, so a connect to it never completes.
class FullListener {
public:
    // Order matters here: the listener is bound and listening before port() is asked, and the
    // filler then connects to that port. Both sockets stay open for the object's lifetime, since
    // closing the filler could free its place in the queue.
    FullListener() : m_listener(::socket(AF_INET, SOCK_STREAM, 0)), m_filler(-1) {
        const sockaddr_in address = loopback();
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 0);
        // On Linux a backlog of 0 still lets one connection complete without an accept. The filler
        // takes that one place, and the connection under test finds none.
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in target = loopback(port());
        m_filled =
            ::connect(m_filler, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    }
    ~FullListener() {
        ::close(m_filler);
        ::close(m_listener);
    }
    // The destructor closes both descriptors, so a copy would close them a second time.
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    int port() const { return portOf(m_listener); }
    // Tells whether the filler got its connection. A test has to check this first, since with a
    // free place in the queue a connect would succeed and the connect limit would never be
    // reached.
    bool filled() const { return m_filled; }

private:
    int m_listener;
    int m_filler;
    bool m_filled = false;
};

// The https URL of a server by the host name its certificate names.
std::string byName(const ElementServer& server, const std::string& path) {
    // ElementServer::url() gives the address, which the certificates do not name. Tests that must
    // get past the host name check build their URL here.
    return "https://localhost:" + std::to_string(server.port()) + path;
}

// The scripted faults, the files and, for https, a test CA with the server certificates it
// signed (one current, one expired) and a self-signed one, all for the name localhost.
class HttpClientTest : public ::testing::Test {
protected:
    // Googletest runs this once per suite, so it runs again for the parameterised HttpFaultTest,
    // which inherits it. Both suites use the same static members; the teardown in between empties
    // them, and the second run starts with new files and servers.
    static void SetUpTestSuite() {
        // Only the servers on 127.0.0.1 are asked, never a proxy of the machine.
        for (const char* name :
             {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);

        // The directory comes first: the certificates, the route files and the served root all lie
        // in it.
        s_files = std::make_unique<TempConfig>();
        const auto dir = s_files->root();
        s_files->writeFile("root/a.txt", kElements);
        // With set -e the script stops at the first openssl command that fails, so the exit status
        // checked below covers them all. $ec is left unquoted on purpose, to split into separate
        // options. The host name goes into subjectAltName because that is where TLS clients look
        // for it. self.pem is signed with its own key and has no tie to ca.pem.
        s_files->writeFile("certs.sh", R"(set -e
ec='-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes'
openssl req -x509 $ec -keyout ca.key -out ca.pem -days 2 -subj '/CN=zvu test CA' \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n' > server.ext
for name in server expired; do
    openssl req $ec -keyout $name.key -out $name.csr -subj /CN=localhost
done
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
    -extfile server.ext -out server.pem
# Valid from now until a day ago: expired.
openssl x509 -req -in expired.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days -1 \
    -extfile server.ext -out expired.pem
openssl req -x509 $ec -keyout self.key -out self.pem -days 2 -subj /CN=localhost \
    -addext subjectAltName=DNS:localhost
)");
        // Joined with && so that a failed cd also gives a non-zero status. The output of openssl
        // goes to certs.log, which the message below points to.
        const std::string make = "cd '" + dir.string() + "' && bash certs.sh >certs.log 2>&1";
        ASSERT_EQ(std::system(make.c_str()), 0)
            << "openssl could not make the test certificates: see " << (dir / "certs.log");

        // Builds a chain in which /hop1 leads to /a.txt and each later hop to the one before it,
        // so /hopN takes N redirects: /hop2 becomes {"redirect": "/hop1"}. Each entry ends in a
        // comma, which is valid JSON because the fixed routes follow.
        std::string hops;
        for (int hop = 1; hop <= 6; ++hop)
            hops += R"("/hop)" + std::to_string(hop) + R"(": {"redirect": ")" +
                    (hop == 1 ? std::string("/a.txt") : "/hop" + std::to_string(hop - 1)) +
                    R"("},)";
        // Each route scripts one behaviour, and tests rely on its numbers. /moved has an ETag and
        // a Retry-After of its own, to show whether headers of a redirect leak into the final
        // answer. The 37 bytes of /body-bytes at 0.3 s each need about 11 s, well beyond the total
        // limit of 3 s they are tested with.
        s_files->writeFile("routes.json", R"({)" + hops + R"(
            "/moved": {"status": 301, "redirect": "/a.txt", "retry_after": "60",
                       "headers": {"ETag": "\"hop\""}},
            "/loop": {"status": 302, "redirect": "/loop"},
            "/cut": {"body": "0123456789", "short_by": 4},
            "/cut-chunked": {"body": "0123456789", "short_by": 4, "chunked": true},
            "/cut-reset": {"body": "0123456789\n", "close_delimited": true, "short_by": 4,
                           "reset": true},
            "/chunked": {"body": "0123456789\n", "chunked": true},
            "/old-server": {"body": "0123456789\n", "close_delimited": true, "http10": true},
            "/old-server-cut": {"body": "0123456789\n", "close_delimited": true, "http10": true,
                                "short_by": 4},
            "/stall": {"body": "0123456789abcdefghij", "stall_after": 10},
            "/head-bytes": {"body": "0123456789\n", "head_byte_gap": 0.3},
            "/head-lines": {"body": "0123456789\n", "head_line_gap": 1.6},
            "/body-bytes": {"body": "0123456789abcdefghijklmnopqrstuvwxyz\n",
                            "body_byte_gap": 0.3},
            "/endless": {"endless": true},
            "/big": {"body_file": "big.txt"},
            "/big-header": {"body": "x\n", "header_bytes": 200000},
            "/gzip": {"body": "OBJECT A\n", "repeat": 3, "encoding": "gzip"},
            "/deflate": {"body": "OBJECT A\n", "repeat": 3, "encoding": "deflate"},
            "/bomb": {"body": "0000000000000000", "repeat": 2621440, "encoding": "gzip"},
            "/not-gzip": {"body": "plain text", "headers": {"Content-Encoding": "gzip"}},
            "/forbidden": {"status": 403, "retry_after": "120", "body": "go away"},
            "/busy": {"status": 429, "retry_after": "3600", "body": "slow down"},
            "/missing": {"status": 404, "body": "no such set"}
        })");
        s_files->writeFile("big.txt", std::string(100'000, 'x'));
        // The two empty options stand where the https servers get certificate and key; this server
        // speaks plain http.
        s_http = std::make_unique<ElementServer>(
            ElementServer::Options{dir / "root", dir / "routes.json", {}, {}});
        // Written only now because the redirect needs the full URL of the plain server, whose port
        // is known once that server exists.
        s_files->writeFile("tls-routes.json", R"({"/down": {"status": 302, "redirect": ")" +
                                                  s_http->url("/a.txt") + R"("}})");
        // One name selects both files: "expired" gives expired.pem and expired.key. The three
        // servers share root and routes, so they differ in nothing but the certificate.
        auto https = [&dir](const char* name) {
            return std::make_unique<ElementServer>(ElementServer::Options{
                dir / "root", dir / "tls-routes.json", dir / (std::string(name) + ".pem"),
                dir / (std::string(name) + ".key")});
        };
        s_https = https("server");
        s_expired = https("expired");
        s_selfSigned = https("self");
    }

    static void TearDownTestSuite() {
        // The servers go before s_files, because they serve from its directory.
        s_selfSigned.reset();
        s_expired.reset();
        s_https.reset();
        s_http.reset();
        s_files.reset();
    }

    // Holds the test CA alone. The self-signed certificate therefore stays unknown even when a
    // request passes this file.
    static std::string caFile() { return (s_files->root() / "ca.pem").string(); }

    // Static, so that the tests of a suite share one set of servers. The request records add up
    // across tests, so a test that counts requests compares with a count taken beforehand or uses
    // a URL of its own.
    static inline std::unique_ptr<TempConfig> s_files;
    static inline std::unique_ptr<ElementServer> s_http;
    static inline std::unique_ptr<ElementServer> s_https;
    static inline std::unique_ptr<ElementServer> s_expired;
    static inline std::unique_ptr<ElementServer> s_selfSigned;
};

TEST_F(HttpClientTest, GoodAnswerCarriesBodyAndValidators) {
    const HttpResponse response = httpGet(requestFor(s_http->url("/a.txt")));
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.cause, HttpCause::None);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, kElements);
    EXPECT_TRUE(response.delimited);
    EXPECT_EQ(response.effectiveUrl, s_http->url("/a.txt"));
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(response.etag);
    // The quotes belong to the value of an ETag. They must be kept, since the value is later sent
    // back unchanged as If-None-Match.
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
    // A 304 is a completed exchange: the outcome is Ok and the body is empty. The caller has to
    // look at the status to learn that its cached copy still holds.
    ASSERT_EQ(sameTag.outcome, Outcome::Ok) << sameTag.error;
    EXPECT_EQ(sameTag.status, 304);
    EXPECT_EQ(sameTag.body, "");

    HttpRequest byDate = requestFor(s_http->url("/a.txt"));
    byDate.ifModifiedSince = first.lastModified;
    EXPECT_EQ(httpGet(byDate).status, 304);

    HttpRequest otherTag = requestFor(s_http->url("/a.txt"));
    otherTag.ifNoneMatch = "\"older\"";
    EXPECT_EQ(httpGet(otherTag).status, 200);

    // The checks below go by position from the end: the last request is otherTag, the one before
    // it byDate. Another request sent between those two, or after them, would shift both.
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
    // The 301 carries this tag and a Retry-After of 60, while /a.txt is served as a plain file.
    // Either value turning up here would mean that headers were gathered across the whole chain.
    EXPECT_NE(response.etag, "\"hop\"");
    EXPECT_FALSE(response.retryAfter);
}

TEST_F(HttpClientTest, FiveRedirectsAreFollowedAndASixthIsNot) {
    const HttpResponse five = httpGet(requestFor(s_http->url("/hop5")));
    ASSERT_EQ(five.outcome, Outcome::Ok) << five.error;
    EXPECT_EQ(five.body, kElements);

    // Counted before the request, since earlier tests have asked for /a.txt too. /hop6 gets as far
    // as /hop1, whose redirect would be the sixth; an unchanged count proves that it was not
    // followed.
    const std::size_t asked = s_http->requestsFor("/a.txt");
    const HttpResponse six = httpGet(requestFor(s_http->url("/hop6")));
    EXPECT_EQ(six.cause, HttpCause::TooManyRedirects) << six.error;
    EXPECT_EQ(six.error, "more than 5 redirects");
    EXPECT_EQ(s_http->requestsFor("/a.txt"), asked);
}

struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique and consist of letters and
    // digits.
    const char* name;
    const char* path;
    HttpCause cause;
    int status;             // checked when the cause is None
    const char* retryAfter; // nullptr: none expected
};

class HttpFaultTest : public HttpClientTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(HttpFaultTest, EndsWithTheRightOutcome) {
    const FaultCase& fault = GetParam();
    const auto started = Clock::now();
    const HttpResponse response = httpGet(requestFor(s_http->url(fault.path)));
    const auto took = Clock::now() - started;

    EXPECT_EQ(response.cause, fault.cause) << response.error;
    // The table names the cause alone; the coarser outcome is derived from it by outcomeOf, so the
    // two cannot drift apart here.
    EXPECT_EQ(response.outcome, outcomeOf(fault.cause));
    // Well before the total limit: the stall limit (1 s, 5 s under qemu-user) or the size cap ended
    // it.
    EXPECT_LT(took, 10s);
    // No cause means that the transfer itself worked, whatever the status says: 403, 429 and 404
    // arrive with status, body and Retry-After intact.
    if (fault.cause == HttpCause::None) {
        EXPECT_EQ(response.status, fault.status);
        EXPECT_FALSE(response.body.empty());
    } else {
        EXPECT_FALSE(response.error.empty());
        // Nothing of a failed answer is handed on.
        EXPECT_EQ(response.body, "");
    }
    // Retry-After is compared as the text the server sent, "120" and not a number of seconds.
    if (fault.retryAfter)
        EXPECT_EQ(response.retryAfter, fault.retryAfter);
    else
        EXPECT_FALSE(response.retryAfter);
}

// The three cut answers lose the same 4 bytes but are told apart by how the body was framed and
// how the connection ended: less than the announced length, no last chunk, or a reset. /loop
// redirects to itself, so the redirect limit is what ends it.
INSTANTIATE_TEST_SUITE_P(
    Faults, HttpFaultTest,
    ::testing::Values(FaultCase{"RedirectLoop", "/loop", HttpCause::TooManyRedirects, 0, nullptr},
                      FaultCase{"ShortBody", "/cut", HttpCause::ShorterThanSaid, 0, nullptr},
                      FaultCase{"ChunkedCut", "/cut-chunked", HttpCause::LastChunkMissing, 0,
                                nullptr},
                      FaultCase{"ResetMidBody", "/cut-reset", HttpCause::ResetInBody, 0, nullptr},
                      FaultCase{"Stall", "/stall", HttpCause::Stalled, 0, nullptr},
                      FaultCase{"Endless", "/endless", HttpCause::TooLarge, 0, nullptr},
                      FaultCase{"AnnouncedTooLarge", "/big", HttpCause::TooLarge, 0, nullptr},
                      FaultCase{"HugeHeader", "/big-header", HttpCause::HeaderTooLarge, 0, nullptr},
                      FaultCase{"NotReallyGzip", "/not-gzip", HttpCause::BadEncoding, 0, nullptr},
                      FaultCase{"Forbidden", "/forbidden", HttpCause::None, 403, "120"},
                      FaultCase{"TooManyRequests", "/busy", HttpCause::None, 429, "3600"},
                      FaultCase{"Missing", "/missing", HttpCause::None, 404, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, FailuresAreNamedOnceForTheUser) {
    // The number in the text follows the limit set in the request, so it reads 1 s natively and 5
    // s under the emulator.
    EXPECT_EQ(httpGet(requestFor(s_http->url("/stall"))).error,
              "no data for " + std::to_string(kStall.count()) + " s");
    EXPECT_EQ(httpGet(requestFor(s_http->url("/endless"))).error, "answer larger than 64 KiB");
    EXPECT_EQ(httpGet(requestFor(s_http->url("/cut-chunked"))).error,
              "answer cut short (closed before its last chunk)");
    EXPECT_EQ(httpGet(requestFor(s_http->url("/big-header"))).error,
              "a header of the answer is too long");
}

TEST_F(HttpClientTest, OnlyTheFramingOfTheAnswerProvesItWhole) {
    struct Case {
        const char* path;
        std::string body;
        bool delimited;
    };
    // An old server's answer ends where its connection closes: cut in order, it still
    // arrives as an answer, but one that does not claim to be whole.
    const Case cases[] = {
        {"/a.txt", kElements, true},
        {"/chunked", "0123456789\n", true},
        {"/old-server", "0123456789\n", false},
        {"/old-server-cut", "0123456", false},
    };
    // /old-server-cut drops 4 of its 11 bytes, so "0123456" arrives with outcome Ok. The delimited
    // flag is the sole hint that something may be missing, and a caller that needs the whole
    // answer has to check it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse response = httpGet(requestFor(s_http->url(c.path)));
        ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.delimited, c.delimited);
    }
}

TEST_F(HttpClientTest, LimitsHoldFromTheConnectionToTheLastByte) {
    struct Case {
        const char* path;
        HttpCause cause;
        const char* error;
        std::chrono::milliseconds limit; // when it must have ended, not earlier
    };
    // A byte every 0.3 s is never a stall of 1 s, in the headers as in the body, but the
    // total of 3 s ends it; a header line every 1.6 s leaves gaps that are stalls.
    const Case cases[] = {
        {"/head-bytes", HttpCause::TotalTimeout, "not done within 3 s", 3s},
        {"/body-bytes", HttpCause::TotalTimeout, "not done within 3 s", 3s},
        {"/head-lines", HttpCause::Stalled, "no data for 1 s", 1s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Compared as a string_view, because == on two const char* would compare addresses.
        if (test::underEmulator() && std::string_view(c.path) == "/head-bytes") {
            // Bytes of an unfinished header line are seen only by the kernel's count.
            test::noteLeftOutUnderEmulator("a head trickled byte by byte is no stall",
                                           "qemu-user does not pass TCP_INFO on");
            continue;
        }
        HttpRequest request = requestFor(s_http->url(c.path));
        // Plain http: no handshake that an emulator could slow past the stall limit.
        request.stallTimeout = 1s;
        request.totalTimeout = 3s;
        const auto started = Clock::now();
        const HttpResponse response = httpGet(request);
        const auto took = Clock::now() - started;
        EXPECT_EQ(response.cause, c.cause) << response.error;
        EXPECT_EQ(response.error, c.error);
        // libcurl counts its limits in whole milliseconds.
        EXPECT_GE(took, c.limit - 50ms);
        // The window also tells the limits apart. The stall case must end between 0.95 s and 2.5
        // s, which the total limit of 3 s could not do; the two trickled answers must last at
        // least 2.95 s, so a stall at 1 s would fail them.
        EXPECT_LT(took, c.limit + 1500ms);
    }
}

TEST_F(HttpClientTest, ConnectLimitCountsMilliseconds) {
    const FullListener listener;
    // Without the filler the kernel would complete the connection although nobody accepts it, and
    // the request would run into the stall limit instead.
    ASSERT_TRUE(listener.filled());
    HttpRequest request = requestFor("http://127.0.0.1:" + std::to_string(listener.port()) + "/");
    // Overrides the 5 s of requestFor. The upper bound of 4 s below shows that this value was used
    // and not the usual one.
    request.connectTimeout = 1s;
    const auto started = Clock::now();
    const HttpResponse response = httpGet(request);
    const auto took = Clock::now() - started;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 4s);
    EXPECT_EQ(response.cause, HttpCause::ConnectTimeout) << response.error;
    EXPECT_EQ(response.error, "no connection within 1 s");
}

TEST_F(HttpClientTest, CompressedAnswersAreAskedForAndDecoded) {
    for (const char* path : {"/gzip", "/deflate"}) {
        SCOPED_TRACE(path);
        const HttpResponse response = httpGet(requestFor(s_http->url(path)));
        ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
        EXPECT_EQ(response.body, "OBJECT A\nOBJECT A\nOBJECT A\n");
        const auto seen = s_http->requests();
        ASSERT_FALSE(seen.empty());
        // The header is checked as well as the decoded body, since a client must announce the
        // encodings it can undo. The last recorded request is the one just made, as the requests
        // run one after another.
        EXPECT_EQ(seen.back().acceptEncoding, "gzip, deflate");
    }
}

TEST_F(HttpClientTest, SizeLimitCountsTheDecodedBody) {
    // About 40 KiB on the wire, 40 MiB decoded: over the default limit.
    HttpRequest request = requestFor(s_http->url("/bomb"));
    // Takes the default of HttpRequest in place of the 64 KiB. The route repeats 16 bytes
    // 2,621,440 times, which makes 41,943,040 bytes decoded against a limit of 33,554,432.
    // Counting the bytes on the wire would let the answer through.
    request.maxBytes = HttpRequest{}.maxBytes;
    const HttpResponse response = httpGet(request);
    EXPECT_EQ(response.cause, HttpCause::TooLarge) << response.error;
    EXPECT_EQ(response.error, "answer larger than 32 MiB");
    EXPECT_EQ(response.body, "");
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkFailure) {
    const HttpResponse response =
        httpGet(requestFor("http://127.0.0.1:" + std::to_string(closedPort()) + "/a.txt"));
    EXPECT_EQ(response.outcome, Outcome::Network);
    EXPECT_EQ(response.error, "connection refused");
}

TEST_F(HttpClientTest, ProxyOfTheEnvironmentIsUsed) {
    // The plain server stands in for the proxy; without it the URL meets a closed port.
    const std::string url =
        "http://zvu-proxy-test.invalid:" + std::to_string(closedPort()) + "/a.txt";
    ::setenv("http_proxy", s_http->baseUrl().c_str(), 1);
    // The host ends in .invalid, which never resolves, so an answer can come through the proxy
    // alone. The variable is removed before the first ASSERT, which leaves the test on failure and
    // would otherwise pass the proxy on to later tests.
    const HttpResponse response = httpGet(requestFor(url));
    ::unsetenv("http_proxy");
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.body, kElements);
    // A proxy is sent the whole URL in the request line, not just the path, so the request is
    // recorded under the full URL.
    EXPECT_EQ(s_http->requestsFor(url), 1u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsUrlsAreUsed) {
    for (const char* url : {"ftp://127.0.0.1/a.txt", "file:///etc/passwd", "127.0.0.1/a.txt", ""}) {
        SCOPED_TRACE(url);
        // The third URL has no scheme. libcurl by itself would guess http for it, so the client
        // has to turn it away on its own.
        EXPECT_EQ(httpGet(requestFor(url)).outcome, Outcome::BadUrl);
    }
}

TEST_F(HttpClientTest, HttpsWithTheTestCaIsAccepted) {
    HttpRequest request = requestFor(byName(*s_https, "/a.txt"));
    // Both halves are needed for acceptance: the CA file for the signature, and the name localhost
    // in the URL for the host check.
    request.extraCaFile = caFile();
    const HttpResponse response = httpGet(request);
    ASSERT_EQ(response.outcome, Outcome::Ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, kElements);
}

TEST_F(HttpClientTest, RefusedCertificatesAreNamedByTheirReason) {
    struct Case {
        const char* name;
        std::string url;
        bool withTestCa;
        HttpCause cause;
        const char* error;
    };
    // Each case breaks one thing and keeps the rest right. The expired and wrong-host cases pass
    // the test CA, since an unknown authority could otherwise be reported in place of the reason
    // under test.
    const Case cases[] = {
        {"expired", byName(*s_expired, "/a.txt"), true, HttpCause::CertificateExpired,
         "certificate expired"},
        // The certificate names localhost, not the address asked for.
        {"other host", s_https->url("/a.txt"), true, HttpCause::CertificateWrongHost,
         "certificate is for another host name"},
        {"CA not given", byName(*s_https, "/a.txt"), false, HttpCause::CertificateUnknownAuthority,
         "certificate from an unknown authority"},
        {"self-signed", byName(*s_selfSigned, "/a.txt"), true,
         HttpCause::CertificateUnknownAuthority, "certificate from an unknown authority"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = requestFor(c.url);
        if (c.withTestCa)
            request.extraCaFile = caFile();
        const HttpResponse response = httpGet(request);
        EXPECT_EQ(response.outcome, Outcome::Tls);
        EXPECT_EQ(response.cause, c.cause) << response.error;
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.body, "");
    }
}

TEST_F(HttpClientTest, UnreadableExtraCaFileIsATlsFailure) {
    HttpRequest request = requestFor(byName(*s_https, "/a.txt"));
    // The server and its certificate are the ones accepted above; the CA file is the only thing
    // wrong. The message must contain its name, so that the user can tell which setting to
    // correct.
    request.extraCaFile = (s_files->root() / "no-such-ca.pem").string();
    const HttpResponse response = httpGet(request);
    EXPECT_EQ(response.cause, HttpCause::CaFileUnreadable) << response.error;
    EXPECT_NE(response.error.find("no-such-ca.pem"), std::string::npos);
}

TEST_F(HttpClientTest, RedirectFromHttpsToHttpIsRefused) {
    // Taken before the request, so that the comparison at the end covers this request alone.
    const std::size_t asked = s_http->requestsFor("/a.txt");
    HttpRequest request = requestFor(byName(*s_https, "/down"));
    request.extraCaFile = caFile();
    const HttpResponse response = httpGet(request);
    EXPECT_EQ(response.cause, HttpCause::RedirectLeavesHttps) << response.error;
    EXPECT_EQ(response.body, "");
    // The plain server was never asked.
    EXPECT_EQ(s_http->requestsFor("/a.txt"), asked);
}

// The rule the Windows client follows redirects by, on its own.
TEST(NextHopTest, FollowsLocationsAndNeverLeavesHttps) {
    for (const test::NextHopCase& c : test::nextHopCases()) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.location);
        const NextHop hop = nextHop(c.current, c.location);
        EXPECT_EQ(hop.refusal, c.refusal);
        // A null next in the table stands for a refused hop, which must come back with an empty
        // URL beside its refusal.
        EXPECT_EQ(hop.url, c.next ? c.next : "");
    }
}

} // namespace
} // namespace zvu::platform
