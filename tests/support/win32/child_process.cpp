/*
 * Runs a program as a child process and collects its exit code and, with Streams::Pipes, what it
 * wrote. A failed start does not throw: the constructor records the error code instead. The
 * expected order is to wait for the end first and read output() and error() afterwards, as each
 * reads its pipe to the end and then closes it.
 */
#include "tests/support/win32/child_process.h"

#include <vector>

namespace zvu::test {

namespace {

void closeHandle(HANDLE& handle) {
    if (handle != nullptr)
        ::CloseHandle(handle);
    handle = nullptr;
}

// Reads to the end; the child has ended and our copy of its write end is closed.
std::string drain(HANDLE& pipe) {
    std::string text;
    char buffer[4096];
    DWORD count = 0;
    // Once the last write end is closed and the data is used up, ReadFile fails and the loop ends.
    // A null pipe gives an empty string, so a second call returns nothing.
    while (pipe != nullptr && ::ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0)
        text.append(buffer, count);
    closeHandle(pipe);
    return text;
}

} // namespace

ChildProcess::ChildProcess(const std::string& commandLine, Streams streams) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // With Streams::None the flag is set while the handles stay null, so the child gets no
    // standard streams.
    startup.dwFlags = streams == Streams::Console ? 0 : STARTF_USESTDHANDLES;
    HANDLE childOutput = nullptr;
    HANDLE childError = nullptr;
    if (streams == Streams::Pipes) {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        // Big enough for everything it writes: it is read only after the child has ended.
        ::CreatePipe(&m_output, &childOutput, &inheritable, 1 << 16);
        ::CreatePipe(&m_error, &childError, &inheritable, 1 << 16);
        ::SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(m_error, HANDLE_FLAG_INHERIT, 0);
        startup.hStdOutput = childOutput;
        startup.hStdError = childError;
    }
    // CreateProcess takes the command line as a writable buffer, hence the terminated copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    PROCESS_INFORMATION process{};
    if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, streams != Streams::None,
                         streams == Streams::Console ? 0 : DETACHED_PROCESS, nullptr, nullptr,
                         &startup, &process)) {
        m_process = process.hProcess;
        m_processId = process.dwProcessId;
        ::CloseHandle(process.hThread);
    } else {
        m_startError = ::GetLastError();
    }
    // Our copies of the write ends must go, or drain() would wait forever for an end of data.
    closeHandle(childOutput);
    closeHandle(childError);
}

ChildProcess::~ChildProcess() {
    // A zero timeout only asks whether the child still runs; if so it is ended, so that it does
    // not outlive the test.
    if (m_process != nullptr && ::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(m_process, 255);
        ::WaitForSingleObject(m_process, 5000);
    }
    closeHandle(m_process);
    closeHandle(m_output);
    closeHandle(m_error);
}

bool ChildProcess::wait(DWORD timeoutMs) {
    return m_process != nullptr && ::WaitForSingleObject(m_process, timeoutMs) == WAIT_OBJECT_0;
}

DWORD ChildProcess::exitCode() const {
    // STILL_ACTIVE is also the answer when there is no process to ask.
    DWORD code = STILL_ACTIVE;
    if (m_process != nullptr)
        ::GetExitCodeProcess(m_process, &code);
    return code;
}

std::string ChildProcess::output() {
    return drain(m_output);
}

std::string ChildProcess::error() {
    return drain(m_error);
}

std::string besideThisProgram(const std::string& fileName) {
    char path[MAX_PATH] = {};
    std::string self(path, ::GetModuleFileNameA(nullptr, path, MAX_PATH));
    // Keeps everything up to the last separator: C:\t\a.exe with b.exe gives C:\t\b.exe.
    return self.substr(0, self.find_last_of("\\/") + 1) + fileName;
}

std::string windowsPathOf(const std::string& hostPath) {
    // Expects an absolute path: /tmp/a.ini becomes Z:\tmp\a.ini.
    std::string path = "Z:" + hostPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace zvu::test
