#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zvu::test {

// A program the test starts, with pipes to its standard input and output (standard error
// stays the test's). One still running when the object goes is killed and reaped, so no
// test leaves a process behind.
class ChildProcess {
public:
    // Starts argv[0] (a path) with the test's environment. Throws std::runtime_error.
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // The next line the program writes, without its LF; nothing after the timeout or at
    // the end of its output.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Closes the program's standard input: it reads the end of its input.
    void closeInput();
    void kill(int signal);
    // The wait status once it has ended; nothing while it still runs after the timeout.
    std::optional<int> waitFor(std::chrono::milliseconds timeout);

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_pending;
    bool m_reaped = false;
};

} // namespace zvu::test
