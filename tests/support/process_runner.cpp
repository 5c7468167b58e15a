/*
 * Starts a program with posix_spawn and follows it until it is reaped. The constructor turns the
 * options into file actions that the child carries out in order, and keeps the parent's ends of
 * the pipes. readLine() cuts the output pipe's bytes into lines, holding the surplus in m_pending
 * between calls. running() is where a normal end is noticed: it reaps the child and stores the
 * status, which waitForStatus() and waitForExit() build on. Once m_reaped is set, nothing may
 * signal or wait for the pid again, since the system can give it to another process.
 */
#include "tests/support/process_runner.h"

#include "tests/support/emulator.h"
#include "tests/support/temp_config.h"
#include "tests/support/wait_until.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zvu::test {

namespace {

// Resetting the descriptor to -1 makes a second call do nothing, so closeInput() and the
// destructor can both run on the same one.
void closeIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn.
// The closing null ends the list, as argv and envp require.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Both ends close-on-exec: the child gets its end through a dup2, the test keeps the other.
bool makePipe(int (&ends)[2]) {
    return ::pipe2(ends, O_CLOEXEC) == 0;
}

} // namespace

Process::Process(const std::vector<std::string>& argv, const Options& options)
    : m_outputFile(options.outputFile), m_errorFile(options.errorFile) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    // If the second pipe fails, the first may already be open, so all four ends are gone through.
    // m_pid stays -1, and started() then reports the failure.
    if ((options.inputPipe && !makePipe(input)) || (options.outputPipe && !makePipe(output))) {
        for (int fd : {input[0], input[1], output[0], output[1]})
            closeIfOpen(fd);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.inputPipe)
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    else if (options.nullInput)
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.outputPipe)
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    else if (!options.outputFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // This must follow the actions for standard output: it copies whatever descriptor 1 is by
    // then, so both streams share one file or pipe.
    if (options.errorToOutput)
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    else if (!options.errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The directory changes after the files are opened, so relative output names are resolved in
    // the test's directory, where out() and err() look for them too.
    if (!options.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    std::vector<std::string> args = emulated(argv);
    std::vector<std::string> env = options.environment.value_or(std::vector<std::string>{});
    const std::vector<char*> argPointers = pointersTo(args);
    const std::vector<char*> envPointers = pointersTo(env);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t stops;
    sigemptyset(&stops);
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, number);
    // An ignored signal stays ignored across exec, so the three are set back to their default
    // action for the child.
    posix_spawnattr_setsigdefault(&attributes, &stops);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int spawned =
        ::posix_spawn(&m_pid, argPointers[0], &actions, &attributes, argPointers.data(),
                      options.environment ? envPointers.data() : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    closeIfOpen(input[0]);
    // The parent must drop its copy of the write end, or readLine() would never see the end of the
    // output.
    closeIfOpen(output[1]);
    m_input = input[1];
    m_output = output[0];
    if (spawned != 0) {
        // posix_spawn leaves the pid unspecified on failure, and started() relies on its value.
        m_pid = -1;
        closeIfOpen(m_input);
        closeIfOpen(m_output);
    }
}

Process::~Process() {
    if (started() && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    closeIfOpen(m_input);
    closeIfOpen(m_output);
}

std::optional<std::string> Process::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Held lines come first, even after the timeout or the end of the pipe. If one read brings
        // "a\nb\nc", this call returns "a", the next "b" without reading, and "c" waits for its
        // LF.
        if (const auto end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (m_output < 0 || left.count() <= 0)
            return std::nullopt;
        pollfd ready{m_output, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got > 0)
            m_pending.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            closeIfOpen(m_output);
    }
}

void Process::closeInput() {
    closeIfOpen(m_input);
}

void Process::signal(int number) {
    if (started() && !m_reaped)
        ::kill(m_pid, number);
}

bool Process::running() {
    if (!started() || m_reaped)
        return false;
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    // Zero means the child still runs. An error other than an interruption counts as not running,
    // but leaves no status.
    if (ended != m_pid)
        return ended == 0;
    m_reaped = true;
    m_status = status;
    return false;
}

std::optional<int> Process::waitForStatus(std::chrono::milliseconds timeout) {
    if (!waitUntil([this] { return !running(); }, timeout, std::chrono::milliseconds(1)))
        return std::nullopt;
    // Empty too for a process that never started: it counts as not running, yet no status was
    // stored.
    return m_status;
}

std::optional<int> Process::waitForExit(std::chrono::milliseconds bound) {
    const std::optional<int> status = waitForStatus(bound);
    if (!status)
        return std::nullopt;
    // A program ended by SIGKILL (9) gives 137, as a shell would report it.
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
}

std::string Process::out() const {
    // Without an output file the result is empty, also when the output went to a pipe.
    return m_outputFile.empty() ? std::string() : readFile(m_outputFile);
}

std::string Process::err() const {
    return m_errorFile.empty() ? std::string() : readFile(m_errorFile);
}

} // namespace zvu::test
