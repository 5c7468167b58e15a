/*
 * Runs a script as a child process and reads back what it logged. The constructor makes a
 * temporary directory, passes the child the paths of a ready file and a request log in it, and
 * polls until the ready file has a first line, which becomes the base URL. From then on the log is
 * the only source for requests(), which parses it afresh on each call, and requestsFor() counts
 * over that result. The directory must outlive the child, so both ways of tearing down end the
 * process first and delete the files after it.
 */
#include "tests/support/element_server.h"

#include "tests/support/wait_until.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace zvu::test {

namespace {

constexpr auto kReadyBound = std::chrono::seconds(15);
constexpr auto kStopBound = std::chrono::seconds(5);

std::filesystem::path makeTempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string
    // that ends in them; afterwards it holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "zvsource-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("ElementServer: cannot make a temporary directory");
    return pattern;
}

std::optional<std::string> firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    // A file that is absent, empty or starts with an empty line gives nothing, so a caller that
    // polls simply tries again.
    if (!in || !std::getline(in, line) || line.empty())
        return std::nullopt;
    return line;
}

std::optional<std::string> textOrNothing(const QJsonObject& entry, const char* key) {
    const QJsonValue value = entry.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString().toStdString();
}

} // namespace

ElementServer::ElementServer(const Options& options) : m_dir(makeTempDir()) {
    const auto readyFile = m_dir / "ready";
    std::vector<std::string> argv{ZVU_PYTHON,      ZVU_ZVSOURCE_SCRIPT,
                                  "--ready-file",  readyFile.string(),
                                  "--log",         (m_dir / "requests.jsonl").string(),
                                  "--parent-pid",  std::to_string(::getpid()),
                                  "--max-seconds", std::to_string(options.maxLife.count())};
    if (!options.root.empty())
        argv.insert(argv.end(), {"--root", options.root.string()});
    if (!options.routes.empty())
        argv.insert(argv.end(), {"--routes", options.routes.string()});
    if (!options.tlsCert.empty())
        argv.insert(argv.end(),
                    {"--tls-cert", options.tlsCert.string(), "--tls-key", options.tlsKey.string()});
    try {
        Process::Options quiet;
        quiet.nullInput = true;
        m_process.emplace(argv, quiet);
        if (!m_process->started())
            throw std::runtime_error("ElementServer: zvsource could not be started");
        bool ended = false;
        const bool ready = waitUntil(
            [&] {
                // A child that dies early ends the wait at once instead of using up the whole
                // bound. The predicate is then true as well, so ended has to be checked before
                // ready.
                ended = !m_process->running();
                return ended || firstLine(readyFile).has_value();
            },
            kReadyBound, std::chrono::milliseconds(20));
        if (ended)
            throw std::runtime_error("ElementServer: zvsource ended before it listened");
        if (!ready)
            throw std::runtime_error("ElementServer: zvsource did not get ready in time");
        m_baseUrl = *firstLine(readyFile);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the child and its directory are
        // cleaned up here, in that order.
        m_process.reset();
        std::filesystem::remove_all(m_dir);
        throw;
    }
}

ElementServer::~ElementServer() {
    m_process->signal(SIGTERM);
    // Not ended in time: the process's own destructor kills it for good.
    m_process->waitForStatus(kStopBound);
    m_process.reset();
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

int ElementServer::port() const {
    return std::stoi(m_baseUrl.substr(m_baseUrl.rfind(':') + 1));
}

std::vector<ElementServer::Request> ElementServer::requests() const {
    std::vector<Request> seen;
    std::ifstream in(m_dir / "requests.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        // A line that does not parse yields an empty object, so it still counts as a request, with
        // empty method and path and no headers.
        const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        seen.push_back({entry.value(QLatin1String("method")).toString().toStdString(),
                        entry.value(QLatin1String("path")).toString().toStdString(),
                        textOrNothing(entry, "User-Agent"), textOrNothing(entry, "If-None-Match"),
                        textOrNothing(entry, "If-Modified-Since"),
                        textOrNothing(entry, "Accept-Encoding")});
    }
    return seen;
}

std::size_t ElementServer::requestsFor(const std::string& path) const {
    std::size_t count = 0;
    for (const Request& request : requests())
        count += request.path == path ? 1 : 0;
    return count;
}

} // namespace zvu::test
