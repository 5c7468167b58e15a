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

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <termios.h>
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

int g_signalPipe = -1;

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(g_signalPipe, &byte, 1);
    errno = saved;
}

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

void writeReadyFile(const fs::path& file, const std::string& slavePath) {
    const fs::path temporary = file.string() + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr)
        fail("cannot write " + temporary.string());
    std::fprintf(out, "%s\n", slavePath.c_str());
    if (std::fclose(out) != 0 || std::rename(temporary.c_str(), file.c_str()) != 0)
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

    int signalPipe[2];
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        fail("pipe");
    g_signalPipe = signalPipe[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        fail("openpty");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    char name[128];
    if (ptsname_r(master, name, sizeof name) != 0)
        fail("ptsname");
    const std::string slavePath = name;
    // Raw from the start, so a sender that leaves the line alone gets no echo or mapping.
    // The slave stays open here: a sender closing its port causes no hang-up.
    termios line{};
    if (tcgetattr(slave, &line) == 0) {
        cfmakeraw(&line);
        tcsetattr(slave, TCSANOW, &line);
    }

    // Opens and closes of the terminal mark where a sender's port is open.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || inotify_add_watch(watch, slavePath.c_str(), IN_OPEN | IN_CLOSE) < 0)
        fail("inotify " + slavePath);

    const fs::path link = configDir / "ports" / ("COM" + std::to_string(port));
    std::error_code error;
    fs::create_directories(link.parent_path(), error);
    fs::remove(link, error);
    fs::create_symlink(slavePath, link, error);
    if (error) {
        errno = error.value();
        fail("cannot link " + link.string());
    }
    if (!readyFile.empty())
        writeReadyFile(readyFile, slavePath);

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
        pollfd fds[3] = {{signalPipe[0], POLLIN, 0}, {master, POLLIN, 0}, {watch, POLLIN, 0}};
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

    if (fs::read_symlink(link, error) == slavePath)
        fs::remove(link, error);
    writeRecords(outFile, records);
    return 0;
}
