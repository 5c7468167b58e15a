#pragma once

#include "platform/pty/pseudo_terminal.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zvu::test {

// The box at the far end of a pseudo-terminal. The slave is linked as <portsDir>/COM<n>, so
// the program opens it as that port; the box holds the master. A reader thread drains the
// master all the time (the program's writes never block) and records what arrives.
class PtyBox {
public:
    // openpty; links <portsDir>/COM<portNumber> -> slave (creating portsDir, replacing an old
    // link); sets the slave raw and keeps a slave descriptor of its own open, so the program
    // can close and reopen the port without a hang-up. Throws std::runtime_error on failure.
    PtyBox(const std::filesystem::path& portsDir, int portNumber);
    ~PtyBox(); // stops the thread, closes, removes the link
    PtyBox(const PtyBox&) = delete;
    PtyBox& operator=(const PtyBox&) = delete;

    const std::string& slavePath() const { return m_terminal.slavePath(); }
    const std::filesystem::path& linkPath() const { return m_terminal.linkPath(); }

    struct Chunk {
        std::chrono::steady_clock::time_point at;
        std::string bytes;
    };
    std::string received() const; // everything received so far
    std::vector<Chunk> chunks() const;
    // Returns everything received so far and clears it (the chunks too).
    std::string takeReceived();
    // True once received().size() >= total; false after the timeout.
    bool waitForTotal(std::size_t total, std::chrono::milliseconds timeout) const;

    // Box -> program: writes the whole text to the master. Throws when it cannot.
    void send(std::string_view bytes);
    // Called on the reader thread with each chunk that arrives; what it returns is sent.
    void setResponder(std::function<std::string(std::string_view chunk)> responder);
    // While paused the master is not read, so the program's writes back up.
    void pauseReading(bool paused);
    // The far end vanishes: the reader stops, then the master closes.
    void closeMaster();

private:
    static void quiesceForFork();
    static void resumeAfterFork();
    void readLoop();
    void wake();
    void stopReader();
    void writeMaster(std::string_view bytes);

    platform::PseudoTerminal m_terminal;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::string m_received;
    std::vector<Chunk> m_chunks;
    std::function<std::string(std::string_view)> m_responder;
    bool m_paused = false;
    bool m_stop = false;

    std::mutex m_writeMutex;
    std::mutex m_busy; // held by the reader whenever it is not waiting in poll()
    std::thread m_reader;
};

} // namespace zvu::test
