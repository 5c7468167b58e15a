// pty_recorder: the far end of a serial line for timing measurements. It opens a
// pseudo-terminal, links it as <config dir>/ports/COM<n>, and writes one line for every
// chunk it reads and for every open and close of the terminal by another program:
//
//   <CLOCK_MONOTONIC ns> rx <bytes in hex>
//   <CLOCK_MONOTONIC ns> open
//   <CLOCK_MONOTONIC ns> close
//
// The stamp of a chunk is taken as soon as the read returns. The recorder answers nothing.
// It asks for a real-time priority and locked memory, so that its own wake-ups add as
// little as possible to what it measures; without the privilege it runs as it is.

#include "platform/pty/pseudo_terminal.h"
#include "tools/common/tool_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    R"(Usage: pty_recorder --config-dir DIR --out FILE [--port N] [--ready-file FILE]
Links a pseudo-terminal as DIR/ports/COM<N> (N defaults to 2) and records, with
CLOCK_MONOTONIC time stamps in nanoseconds, every chunk that arrives ("rx" and the bytes in
hex) and every open and close of the terminal by others. The terminal's name goes to the
ready file once the link exists. SIGINT or SIGTERM end the recording and write FILE.
)";

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "pty_recorder: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

[[noreturn]] void usage(const char* message) {
    std::fprintf(stderr, "pty_recorder: %s\n%s", message, kUsage);
    std::exit(2);
}

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// One record, kept in memory until the end so the loop does no file output between reads.
struct Record {
    long long ns;
    const char* kind;
    std::string bytes;
};

void writeRecords(const fs::path& file, const std::vector<Record>& records) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (out == nullptr)
        fail("cannot write " + file.string());
    for (const Record& record : records) {
        std::fprintf(out, "%lld %s", record.ns, record.kind);
        if (!record.bytes.empty()) {
            std::fputc(' ', out);
            for (const char c : record.bytes)
                std::fprintf(out, "%02x", static_cast<unsigned char>(c));
        }
        std::fputc('\n', out);
    }
    if (std::fclose(out) != 0)
        fail("cannot write " + file.string());
}

} // namespace

int main(int argc, char** argv) {
    fs::path configDir;
    fs::path outFile;
    fs::path readyFile;
    int port = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc)
            usage("missing value");
        const char* value = argv[++i];
        if (arg == "--config-dir")
            configDir = value;
        else if (arg == "--out")
            outFile = value;
        else if (arg == "--ready-file")
            readyFile = value;
        else if (arg == "--port")
            port = std::atoi(value);
        else
            usage("unknown option");
    }
    if (configDir.empty() || outFile.empty() || port < 1)
        usage("--config-dir and --out are needed, --port must be 1 or more");

    int stopPipe = -1;
    std::unique_ptr<zvu::platform::PseudoTerminal> terminal;
    int watch = -1;
    try {
        stopPipe = zvu::tools::stopSignalPipe({SIGINT, SIGTERM});
        terminal = std::make_unique<zvu::platform::PseudoTerminal>();
        // Opens and closes of the terminal mark where a sender's port is open; watched before
        // the link exists, so the first open is not missed.
        watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0 ||
            inotify_add_watch(watch, terminal->slavePath().c_str(), IN_OPEN | IN_CLOSE) < 0)
            fail("inotify " + terminal->slavePath());
        terminal->linkAsComPort(configDir / "ports", port);
        if (!readyFile.empty())
            zvu::tools::writeReadyFile(readyFile, terminal->slavePath());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pty_recorder: %s\n", error.what());
        return 1;
    }
    const int master = terminal->master();

    std::vector<Record> records;
    records.reserve(4096);
    sched_param priority{};
    priority.sched_priority = 10;
    if (sched_setscheduler(0, SCHED_FIFO, &priority) != 0)
        std::fprintf(stderr, "pty_recorder: no real-time priority (%s); stamps may lag more\n",
                     std::strerror(errno));
    mlockall(MCL_CURRENT | MCL_FUTURE); // no page faults between a read and its stamp
    std::vector<char> buffer(65536);
    alignas(inotify_event) char events[4096];
    for (;;) {
        pollfd fds[3] = {{stopPipe, POLLIN, 0}, {master, POLLIN, 0}, {watch, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t got = read(master, buffer.data(), buffer.size());
            const long long ns = monotonicNs();
            if (got > 0)
                records.push_back(
                    {ns, "rx", std::string(buffer.data(), static_cast<std::size_t>(got))});
            else if (got < 0 && errno != EINTR && errno != EAGAIN)
                fail("read");
        }
        if (fds[2].revents & POLLIN) {
            const long long ns = monotonicNs();
            const ssize_t got = read(watch, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                records.push_back({ns, (event->mask & IN_OPEN) ? "open" : "close", {}});
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (fds[0].revents != 0)
            break;
    }

    terminal.reset(); // removes the link
    writeRecords(outFile, records);
    return 0;
}
