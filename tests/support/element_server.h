#pragma once

#include "tests/support/process_runner.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zvu::test {

// The simulated element source (tools/zvsource/zvsource.py) on 127.0.0.1, started as a
// child process for one test. It ends when the object goes, when the test process ends and
// after a bounded life in any case.
class ElementServer {
public:
    struct Options {
        std::filesystem::path root;    // files served at /<name>; empty: none
        std::filesystem::path routes;  // scripted answers (JSON), read on each request
        std::filesystem::path tlsCert; // with tlsKey: https
        std::filesystem::path tlsKey;
        std::chrono::seconds maxLife{120};
    };
    // What the server saw of one request.
    struct Request {
        std::string method;
        std::string path;
        std::optional<std::string> userAgent;
        std::optional<std::string> ifNoneMatch;
        std::optional<std::string> ifModifiedSince;
        std::optional<std::string> acceptEncoding;
    };

    // Starts the server and waits until it listens. Throws std::runtime_error.
    explicit ElementServer(const Options& options);
    ~ElementServer();
    ElementServer(const ElementServer&) = delete;
    ElementServer& operator=(const ElementServer&) = delete;

    // "http://127.0.0.1:PORT" (or https), without a trailing slash.
    const std::string& baseUrl() const { return m_baseUrl; }
    // baseUrl() + path ("/a.txt").
    std::string url(const std::string& path) const { return m_baseUrl + path; }
    // The port it listens on.
    int port() const;

    // The requests so far, in order of arrival.
    std::vector<Request> requests() const;
    // How many of them asked for path.
    std::size_t requestsFor(const std::string& path) const;

private:
    std::filesystem::path m_dir; // ready file and request log
    std::optional<Process> m_process;
    std::string m_baseUrl;
};

} // namespace zvu::test
