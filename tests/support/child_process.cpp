/*
 * Runs a program through posix_spawn with its standard input and output on pipes, and bounds reads
 * and waits by a deadline. Output collects in m_pending until readLine can cut a full line from
 * it. Once waitFor has collected the exit status, m_reaped stops kill and the destructor from
 * signalling a pid the system may have given to another process.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zvu::test {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("ChildProcess: " + what + ": " + std::strerror(errno));
}

void closeIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        fail("pipe");
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        fail("pipe");
    }
    // dup2 clears close-on-exec on the two standard descriptors, while the original pipe ends
    // close at exec. A child that kept the write end of its own input would never see that input
    // end.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int spawned = ::posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    m_input = input[1];
    m_output = output[0];
    // A constructor that throws gets no destructor call, so the pipe ends are closed here.
    // posix_spawn returns its error code, which goes into errno for fail to print.
    if (spawned != 0) {
        closeIfOpen(m_input);
        closeIfOpen(m_output);
        errno = spawned;
        fail("spawn " + argv[0]);
    }
}

ChildProcess::~ChildProcess() {
    if (!m_reaped) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    closeIfOpen(m_input);
    closeIfOpen(m_output);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Buffered text is served before the deadline is checked: with "ab\ncd" pending this
        // returns "ab" at once and keeps "cd" for the next call.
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
        // A timeout or an interrupted poll goes back to the top, where the remaining time is
        // worked out afresh.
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

void ChildProcess::closeInput() {
    closeIfOpen(m_input);
}

void ChildProcess::kill(int signal) {
    if (!m_reaped)
        ::kill(m_pid, signal);
}

std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            m_reaped = true;
            return status;
        }
        if (ended < 0 && errno != EINTR)
            fail("waitpid");
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace zvu::test
