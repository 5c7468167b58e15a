/*
 * Gives command-line tools a stop signal they can poll for and a ready file that appears whole.
 * The signal handler only writes a byte to a non-blocking pipe, so it cannot hang even when the
 * pipe is full.
 */
#include "tools/common/tool_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace zvu::tools {

namespace {

int g_signalPipe = -1;

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(g_signalPipe, &byte, 1);
    errno = saved;
}

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

int stopSignalPipe(std::initializer_list<int> signals) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        fail("pipe");
    // Set before the handlers are installed, so onSignal finds a valid descriptor.
    g_signalPipe = ends[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : signals)
        sigaction(signal, &action, nullptr);
    return ends[0];
}

void writeReadyFile(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr)
        fail("cannot write " + temporary.string());
    std::fprintf(out, "%s\n", text.c_str());
    // fclose flushes the buffered text and can report a failed write; the rename then does not
    // run, and an older file stays.
    if (std::fclose(out) != 0 || std::rename(temporary.c_str(), file.c_str()) != 0)
        fail("cannot write " + file.string());
}

} // namespace zvu::tools
