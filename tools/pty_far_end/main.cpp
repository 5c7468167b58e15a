// The far end of the serial lines that the Windows tests open under Wine: pseudo-terminals
// linked as <dosdevices>/com<n>. An echoing line sends back every byte it receives; a deaf
// line never reads, so a writer fills it up. Built and run on the Linux side; runs until
// SIGTERM or SIGINT and then removes its links; a stop ends it even while a line is full.
//
//   pty_far_end <dosdevices dir> <echo port> <deaf port> <ready file>
#include "platform/pty/pseudo_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

// Replaces an older link of the same name (a stale one from a killed run, or Wine's default
// com1 -> /dev/ttyS0).
void link(const zvu::platform::PseudoTerminal& line, const std::filesystem::path& at) {
    std::error_code ignored;
    std::filesystem::remove(at, ignored);
    std::filesystem::create_symlink(line.slavePath(), at);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno == EAGAIN) {
            if (stopRequested)
                return false;
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, 100);
            continue;
        }
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <dosdevices dir> <echo port> <deaf port> <ready file>\n",
                     argv[0]);
        return 64;
    }
    const std::filesystem::path devices = argv[1];
    const std::filesystem::path echoLink = devices / ("com" + std::string(argv[2]));
    const std::filesystem::path deafLink = devices / ("com" + std::string(argv[3]));
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    try {
        zvu::platform::PseudoTerminal echo;
        zvu::platform::PseudoTerminal deaf;
        link(echo, echoLink);
        link(deaf, deafLink);
        std::ofstream(argv[4]) << echo.slavePath() << '\n' << deaf.slavePath() << '\n';
        char buffer[4096];
        while (!stopRequested) {
            pollfd ready{echo.master(), POLLIN, 0};
            if (::poll(&ready, 1, 200) <= 0)
                continue;
            const ssize_t got = ::read(echo.master(), buffer, sizeof buffer);
            if (got > 0 && !writeAll(echo.master(), buffer, static_cast<std::size_t>(got)))
                break;
        }
        std::error_code ignored;
        std::filesystem::remove(echoLink, ignored);
        std::filesystem::remove(deafLink, ignored);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pty_far_end: %s\n", error.what());
        return 1;
    }
    return 0;
}
