#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zvu::test {

// How a Process is started.
struct ProcessOptions {
    // The test's own environment when unset.
    std::optional<std::vector<std::string>> environment{};
    // The test's own when empty; relative names then stay inside it.
    std::filesystem::path directory{};
    // A pipe closed by closeInput(), or /dev/null; else the test's.
    bool inputPipe = false;
    bool nullInput = false;
    // A pipe read by readLine(), or a file read by out(); else the test's.
    bool outputPipe = false;
    std::filesystem::path outputFile{};
    // A file read by err(); else the test's.
    std::filesystem::path errorFile{};
    // Standard error into standard output's file, as a service's two streams go to one
    // journal stream.
    bool errorToOutput = false;
};

// A program a test starts as a process (the Windows tests have their own,
// tests/support/win32/child_process.h). Standard input and output are the test's, pipes, or
// (output only) a file; standard error the test's, a file or the output's. The stop signals
// (SIGINT, SIGTERM, SIGHUP) are left as a terminal or a service manager leaves them, whatever
// the test runner ignores. One still running when the object goes is killed and reaped, so no
// test leaves a process behind.
class Process {
public:
    using Options = ProcessOptions;

    // Starts argv[0] (a path); started() says whether that worked. In a cross-built tree a
    // program built for the tests' machine runs under their emulator (emulator.h).
    explicit Process(const std::vector<std::string>& argv, const Options& options = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // The next line the program writes to its output pipe, without its LF; nothing after
    // the timeout or at the end of its output.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Closes the program's input pipe: it reads the end of its input.
    void closeInput();
    void signal(int number);

    // Whether it still runs; reaps it once it has ended.
    bool running();
    // The wait status once it has ended; nothing while it still runs after the timeout.
    std::optional<int> waitForStatus(std::chrono::milliseconds timeout);
    // Its exit code (128 + the signal that ended it) once it has ended within the bound.
    std::optional<int> waitForExit(std::chrono::milliseconds bound);

    // What it wrote to its output and error files so far.
    std::string out() const;
    std::string err() const;

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    std::optional<int> m_status;
    int m_input = -1;
    int m_output = -1;
    std::string m_pending;
    std::filesystem::path m_outputFile;
    std::filesystem::path m_errorFile;
};

} // namespace zvu::test
