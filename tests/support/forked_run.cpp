/*
 * Runs a function in a forked child and brings its report back through a pipe. The child encodes
 * the report as one byte string, writes it and exits; the parent collects bytes until the pipe
 * closes or the deadline passes, then reaps or kills the child and decodes what arrived. Reading
 * comes before waiting because a child with a report larger than the pipe's buffer blocks in its
 * write until the parent drains it. The remaining helpers change user or ownership and measure
 * memory.
 */
#include "tests/support/forked_run.h"

#include "platform/posix/posix_io.h"
#include "tests/support/wait_until.h"

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zvu::test {

namespace {

// "<key>\n<size>\n<bytes>" for each entry.
std::string encode(const Report& report) {
    std::string out;
    for (const auto& [key, value] : report)
        out += key + "\n" + std::to_string(value.size()) + "\n" + value;
    return out;
}

// Reverses encode by taking each value by its size, so values may hold LF but keys may not.
// "a\n2\nxy" has its LFs at 1 and 3, the value starts at 4, and the next entry would start at 6.
// Data cut off inside a header ends the loop; a value cut short is kept as far as it came.
Report decode(const std::string& data) {
    Report report;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::size_t keyEnd = data.find('\n', pos);
        const std::size_t sizeEnd = data.find('\n', keyEnd + 1);
        if (keyEnd == std::string::npos || sizeEnd == std::string::npos)
            break;
        const std::string key = data.substr(pos, keyEnd - pos);
        const std::size_t size = std::stoul(data.substr(keyEnd + 1, sizeEnd - keyEnd - 1));
        report[key] = data.substr(sizeEnd + 1, size);
        pos = sizeEnd + 1 + size;
    }
    return report;
}

} // namespace

ForkedResult runForked(const std::function<void(Report&)>& body, std::chrono::seconds timeout) {
    int channel[2];
    // Close-on-exec keeps a program started by body from holding the write end open, which would
    // delay the end of file the parent waits for.
    if (::pipe2(channel, O_CLOEXEC) != 0)
        throw std::runtime_error("runForked: pipe");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("runForked: fork");
    if (pid == 0) {
        ::close(channel[0]);
        Report report;
        try {
            body(report);
        } catch (const std::exception& error) {
            // Entries that body made before it threw stay in the report beside this one.
            report["exception"] = error.what();
        } catch (...) {
            report["exception"] = "unknown";
        }
        platform::writeAll(channel[1], encode(report));
        // No exit handlers: they belong to the test process.
        ::_exit(0);
    }
    ::close(channel[1]);

    ForkedResult result;
    std::string data;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool open = true;
    while (open && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{channel[0], POLLIN, 0};
        // The short poll makes the loop look at the deadline about every 50 ms even when the child
        // writes nothing.
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        char buffer[65536];
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got > 0)
            data.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            open = false;
    }
    ::close(channel[0]);
    int status = 0;
    // Waiting for the exit gets only what reading left of the timeout, and never a negative span.
    const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   deadline - std::chrono::steady_clock::now()),
                               std::chrono::milliseconds(0));
    if (waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, left,
                  std::chrono::milliseconds(1))) {
        // A child reaped here still counts as not ended if its pipe had not closed by the
        // deadline.
        result.ended = !open;
    } else {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    result.status = status;
    result.report = decode(data);
    return result;
}

void becomeUnprivileged() {
    // The order matters: once the user id is dropped, the process may no longer change its groups.
    // Setting the real, effective and saved ids together leaves none to switch back to.
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
        ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0)
        throw std::runtime_error("cannot become uid " + std::to_string(kUnprivilegedId));
}

void handToUnprivileged(const std::filesystem::path& path) {
    if (::chown(path.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
        throw std::runtime_error("cannot chown " + path.string());
}

long peakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes, so 2048 becomes 2097152.
    return usage.ru_maxrss * 1024L;
}

} // namespace zvu::test
