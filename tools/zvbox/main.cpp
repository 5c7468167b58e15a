// zvbox: a simulated box on a pseudo-terminal, so the updater can be tried without the
// hardware. It links the terminal as <config dir>/ports/COM<n>, shows every byte that
// arrives with its time and the gap since the byte before, and can answer each CR.

#include "platform/config_dir.h"
#include "platform/pty/pseudo_terminal.h"
#include "tools/common/box_transcript.h"
#include "tools/common/tool_support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kUsage = R"(Usage: zvbox [OPTION]...
A simulated box on a pseudo-terminal: the terminal is linked as <config dir>/ports/COM<n>,
where the updater opens port n, and every byte that arrives is shown with the time of day
and the gap since the byte before it (control bytes as <CR>, <LF>, <1A>, ...).

  --port N             the port number to link as COM<N> (default 2)
  --config-dir DIR     the config directory holding ports/ (default $XDG_CONFIG_HOME/zvu,
                       or ~/.config/zvu)
  --prompt TEXT        answer each CR received with TEXT; \r, \n, \t, \\ and \xHH are
                       understood in TEXT
  --transcript FILE    write the shown lines to FILE as well
  --idle-exit SECONDS  end when nothing has arrived for SECONDS, once something has
  --ready-file FILE    write the terminal's name to FILE once the link exists
  --help               show this help and end

Lines: time of day, gap since the previous received byte, "rx" for bytes received or "tx"
for prompts sent, then the bytes. Lines starting with "#" are remarks. SIGINT or SIGTERM
end zvbox; the link is removed on the way out.
)";

struct Options {
    int port = 2;
    std::optional<fs::path> configDir;
    std::string prompt;
    // Kept apart from prompt because --prompt "" is accepted too: each CR then still gets a tx
    // line, with no bytes in it.
    bool answerCr = false;
    std::optional<fs::path> transcript;
    // Without a value, zvbox waits for data without limit.
    std::optional<double> idleExitSeconds;
    std::optional<fs::path> readyFile;
};

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "zvbox: %s\nTry 'zvbox --help'.\n", message.c_str());
    std::exit(2);
}

[[noreturn]] void systemError(const std::string& what) {
    std::fprintf(stderr, "zvbox: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Returns nothing when a backslash ends the text, an unknown letter follows it, or \x lacks its
// two digits. "OK\r\x1A" becomes four bytes: O, K, CR and 0x1A.
std::optional<std::string> unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case 'r':
            bytes += '\r';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 't':
            bytes += '\t';
            break;
        case '\\':
            bytes += '\\';
            break;
        case 'x': {
            // substr shortens at the end of the text, so the size test catches "\x1", which strtol
            // alone would accept. The leftover test catches "\x1G".
            const std::string hex(text.substr(i + 1, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (hex.size() != 2 || *end != '\0')
                return std::nullopt;
            bytes += static_cast<char>(value);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return bytes;
}

// Apart from --help, each option takes the next argument as its value, even one that starts with
// dashes. When an option is repeated, the last one wins. Bad input ends the program here, before a
// transcript is opened or a link is made.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc)
            usageError("unknown option or missing value: " + std::string(arg));
        const std::string value = argv[++i];
        char* end = nullptr;
        if (arg == "--port") {
            const long port = std::strtol(value.c_str(), &end, 10);
            // A number too large for long is clamped by strtol to the largest value and so fails
            // the range test as well.
            if (value.empty() || *end != '\0' || port < 1 || port > 255)
                usageError("--port wants a number from 1 to 255");
            options.port = static_cast<int>(port);
        } else if (arg == "--config-dir") {
            options.configDir = value;
        } else if (arg == "--prompt") {
            const auto prompt = unescape(value);
            if (!prompt)
                usageError("--prompt: bad escape in " + value);
            options.prompt = *prompt;
            options.answerCr = true;
        } else if (arg == "--transcript") {
            options.transcript = value;
        } else if (arg == "--idle-exit") {
            const double seconds = std::strtod(value.c_str(), &end);
            // Written as a negation so that "nan", which strtod accepts, is refused too: every
            // comparison with it is false.
            if (value.empty() || *end != '\0' || !(seconds > 0))
                usageError("--idle-exit wants a number of seconds above 0");
            options.idleExitSeconds = seconds;
        } else if (arg == "--ready-file") {
            options.readyFile = value;
        } else {
            usageError("unknown option: " + std::string(arg));
        }
    }
    return options;
}

// Local wall-clock time, zero-padded to the 15 characters that parseBoxTranscript cuts off as the
// stamp.
std::string timeOfDay() {
    timeval now{};
    gettimeofday(&now, nullptr);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06ld", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<long>(now.tv_usec));
    return text;
}

// A chunk split into lines: each piece ends after a CR (with an LF right behind it) or an LF.
std::vector<std::string_view> splitLines(std::string_view chunk) {
    // The pieces are views into the chunk, valid only while its buffer is unchanged. "5\r\nQ\rab"
    // gives "5\r\n", "Q\r" and "ab"; an empty chunk gives none.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        if (chunk[i] != '\r' && chunk[i] != '\n')
            continue;
        // Only looks within this chunk: when CR and LF arrive in separate reads, the LF becomes a
        // piece of its own.
        if (chunk[i] == '\r' && i + 1 < chunk.size() && chunk[i + 1] == '\n')
            ++i;
        lines.push_back(chunk.substr(start, i + 1 - start));
        start = i + 1;
    }
    if (start < chunk.size())
        lines.push_back(chunk.substr(start));
    return lines;
}

// Flushed line by line, so that someone following the output or the transcript sees each line
// while zvbox is still running.
void emitLine(std::FILE* transcript, const std::string& text) {
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
    if (transcript != nullptr) {
        std::fprintf(transcript, "%s\n", text.c_str());
        std::fflush(transcript);
    }
}

// Keeps writing after a partial write until all bytes are out. The one-second limit applies to
// each wait for room, not to the whole answer, and part of the answer may already be out when the
// rest is dropped.
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = write(fd, bytes.data(), bytes.size());
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EAGAIN) {
            pollfd ready{fd, POLLOUT, 0};
            if (poll(&ready, 1, 1000) == 0)
                return; // the program does not read: drop the answer rather than hang
        } else if (!(sent < 0 && errno == EINTR)) {
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    std::FILE* transcript = nullptr;
    if (options.transcript) {
        transcript = std::fopen(options.transcript->c_str(), "w");
        if (transcript == nullptr)
            systemError("cannot write " + options.transcript->string());
    }
    const auto out = [transcript](const std::string& text) { emitLine(transcript, text); };

    const fs::path configDir =
        options.configDir ? *options.configDir : zvu::platform::configDirectory();
    int stopPipe = -1;
    std::unique_ptr<zvu::platform::PseudoTerminal> terminal;
    try {
        // The handlers are in place before the link exists, so a stop during setup waits in the
        // pipe and is seen by the first poll, after which the link is removed in the normal way.
        stopPipe = zvu::tools::stopSignalPipe({SIGINT, SIGTERM, SIGHUP});
        terminal = std::make_unique<zvu::platform::PseudoTerminal>();
        terminal->linkAsComPort(configDir / "ports", options.port);
        // Comes after the link, so a script that waits for this file can open the port at once.
        if (options.readyFile)
            zvu::tools::writeReadyFile(*options.readyFile, terminal->slavePath());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zvbox: %s\n", error.what());
        return 1;
    }
    const int master = terminal->master();
    // This reference and the next one point into the terminal object and must not be used after
    // terminal.reset().
    const std::string& slavePath = terminal->slavePath();
    const fs::path& link = terminal->linkPath();

    out("# zvbox: COM" + std::to_string(options.port) + " is " + link.string() + " -> " +
        slavePath);
    out("# zvbox: waiting for data; Ctrl-C ends");

    // Empty until the first read. That shows the first gap as "-" and keeps the idle limit from
    // running before anything has arrived.
    std::optional<SteadyClock::time_point> lastByte;
    std::string reason = "signal";
    std::vector<char> buffer(4096);
    for (;;) {
        // -1 lets poll wait without a limit.
        int timeoutMs = -1;
        if (options.idleExitSeconds && lastByte) {
            const auto idleEnd =
                *lastByte + std::chrono::duration_cast<SteadyClock::duration>(
                                std::chrono::duration<double>(*options.idleExitSeconds));
            // Rounded up: with 0.4 ms left, poll waits 1 ms. Rounding down would give 0 and end
            // the wait before the idle time is over.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(idleEnd - SteadyClock::now());
            if (left.count() <= 0) {
                reason = "idle";
                break;
            }
            timeoutMs = static_cast<int>(left.count());
        }
        pollfd fds[2] = {{stopPipe, POLLIN, 0}, {master, POLLIN, 0}};
        if (poll(fds, 2, timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            systemError("poll");
        }
        // The stop pipe is looked at before the terminal, so a stop wins over data that arrived
        // with it. The reason is still "signal" here.
        if (fds[0].revents != 0)
            break;
        if (fds[1].revents == 0)
            continue;
        const ssize_t got = read(master, buffer.data(), buffer.size());
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            systemError("read");
        }
        // The gap comes from the monotonic clock, so setting the system time does not distort it;
        // the stamp is wall-clock time for the reader. Both are taken once per read and hold for
        // all of its lines.
        const auto now = SteadyClock::now();
        const std::string stamp = timeOfDay();
        std::optional<double> gap;
        if (lastByte)
            gap = std::chrono::duration<double>(now - *lastByte).count();
        lastByte = now;
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        for (const std::string_view piece : splitLines(chunk)) {
            out(zvu::tools::receivedLine(stamp, gap, piece));
            // The zero gap together with the unchanged stamp is what parseBoxTranscript uses to
            // join these lines into one chunk again.
            gap = 0.0; // the chunk's further lines
            // A piece holds at most one CR, so there is one answer per CR: "3\r3\r" in a single
            // read is answered twice, each time right after its own rx line.
            if (options.answerCr && piece.find('\r') != std::string_view::npos) {
                writeAll(master, options.prompt);
                // Stamped anew after the write, so the time includes any wait for room in the
                // terminal.
                out(zvu::tools::sentLine(timeOfDay(), options.prompt));
            }
        }
    }

    // Must come before the transcript is closed, since out writes to it as well.
    out("# zvbox: ended (" + reason + ")");
    terminal.reset(); // removes the link
    if (transcript != nullptr)
        std::fclose(transcript);
    return 0;
}
