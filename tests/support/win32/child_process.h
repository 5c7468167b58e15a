#pragma once

#include <windows.h>

#include <string>

namespace zvu::test {

// A program started as a process, as a user or a script starts it. With pipes, its
// standard output and error are caught; without them it has no standard handles at all, as
// when it is started from Explorer. On the console it shares this process's console and
// handles, as cmd starts a command.
class ChildProcess {
public:
    enum class Streams { Pipes, None, Console };
    ChildProcess(const std::string& commandLine, Streams streams);
    ~ChildProcess(); // ends it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_process != nullptr; }
    // Why it could not be started (the system's error code), when it was not.
    DWORD startError() const { return m_startError; }
    DWORD id() const { return m_processId; }

    // Waits for its end; false when it did not end in time.
    bool wait(DWORD timeoutMs);
    DWORD exitCode() const;
    // What it wrote, once it has ended.
    std::string output();
    std::string error();

private:
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    DWORD m_startError = 0;
    HANDLE m_output = nullptr;
    HANDLE m_error = nullptr;
};

// A program beside the running test executable.
std::string besideThisProgram(const std::string& fileName);

// A path of the build machine as programs under Wine see it: its root is drive Z:.
std::string windowsPathOf(const std::string& hostPath);

} // namespace zvu::test
