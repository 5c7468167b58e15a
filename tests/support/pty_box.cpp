#include "tests/support/pty_box.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace zvu::test {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("PtyBox: " + what + ": " + std::strerror(errno));
}

void closeIfOpen(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::mutex g_liveBoxesMutex;
std::set<PtyBox*> g_liveBoxes;

} // namespace

// Tests fork while a box lives (to run a pass under a file size limit, say). A reader thread
// caught inside the allocator at that moment leaves the child's allocator locked for good,
// so a fork waits until every reader is idle in poll().
void PtyBox::quiesceForFork() {
    g_liveBoxesMutex.lock();
    for (PtyBox* box : g_liveBoxes)
        box->m_busy.lock();
}

void PtyBox::resumeAfterFork() {
    for (PtyBox* box : g_liveBoxes)
        box->m_busy.unlock();
    g_liveBoxesMutex.unlock();
}

PtyBox::PtyBox(const std::filesystem::path& portsDir, int portNumber) {
    static std::once_flag registered;
    std::call_once(registered,
                   [] { pthread_atfork(&quiesceForFork, &resumeAfterFork, &resumeAfterFork); });
    m_terminal.linkAsComPort(portsDir, portNumber);
    int wakePipe[2];
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        fail("pipe");
    m_wakeRead = wakePipe[0];
    m_wakeWrite = wakePipe[1];
    // Returns only once the thread runs our code: a thread still starting up allocates too.
    std::promise<void> started;
    std::future<void> running = started.get_future();
    m_reader = std::thread([this, &started] {
        started.set_value();
        readLoop();
    });
    running.wait();
    std::lock_guard lock(g_liveBoxesMutex);
    g_liveBoxes.insert(this);
}

PtyBox::~PtyBox() {
    {
        std::lock_guard lock(g_liveBoxesMutex);
        g_liveBoxes.erase(this);
    }
    stopReader();
    closeIfOpen(m_wakeRead);
    closeIfOpen(m_wakeWrite);
}

std::string PtyBox::received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<PtyBox::Chunk> PtyBox::chunks() const {
    std::lock_guard lock(m_mutex);
    return m_chunks;
}

std::string PtyBox::takeReceived() {
    std::lock_guard lock(m_mutex);
    m_chunks.clear();
    return std::exchange(m_received, std::string());
}

bool PtyBox::waitForTotal(std::size_t total, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return m_received.size() >= total; });
}

void PtyBox::send(std::string_view bytes) {
    writeMaster(bytes);
}

void PtyBox::setResponder(std::function<std::string(std::string_view chunk)> responder) {
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

void PtyBox::pauseReading(bool paused) {
    {
        std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    wake();
}

void PtyBox::closeMaster() {
    stopReader();
    std::lock_guard lock(m_writeMutex);
    m_terminal.closeMaster();
}

void PtyBox::wake() {
    const char byte = 1;
    if (m_wakeWrite >= 0)
        (void)!::write(m_wakeWrite, &byte, 1); // a full pipe wakes the reader just as well
}

void PtyBox::stopReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    wake();
    if (m_reader.joinable())
        m_reader.join();
}

void PtyBox::writeMaster(std::string_view bytes) {
    std::lock_guard lock(m_writeMutex);
    const int master = m_terminal.master();
    if (master < 0)
        throw std::runtime_error("PtyBox: send after the master was closed");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!bytes.empty()) {
        const ssize_t sent = ::write(master, bytes.data(), bytes.size());
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno == EAGAIN && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{master, POLLOUT, 0};
            ::poll(&ready, 1, 50);
            continue;
        }
        fail("write to master");
    }
}

void PtyBox::readLoop() {
    // closeMaster stops this thread before it closes the master, so the descriptor holds.
    const int master = m_terminal.master();
    std::array<char, 4096> buffer;
    for (;;) {
        bool paused = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            paused = m_paused;
        }
        std::array<pollfd, 2> fds{pollfd{m_wakeRead, POLLIN, 0}, pollfd{master, POLLIN, 0}};
        const int ready = ::poll(fds.data(), paused ? 1 : 2, 200);
        if (ready < 0 && errno != EINTR)
            return;
        const std::lock_guard busy(m_busy); // not idle until the next poll()
        if (fds[0].revents != 0) {
            char drain[64];
            while (::read(m_wakeRead, drain, sizeof drain) > 0) {
            }
        }
        if (paused || fds[1].revents == 0)
            continue;
        const ssize_t got = ::read(master, buffer.data(), buffer.size());
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // No slave open (EIO): wait for a wake-up instead of spinning.
            pollfd wakeOnly{m_wakeRead, POLLIN, 0};
            ::poll(&wakeOnly, 1, 10);
            continue;
        }
        const auto at = std::chrono::steady_clock::now();
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(got));
        std::function<std::string(std::string_view)> responder;
        {
            std::lock_guard lock(m_mutex);
            m_received.append(chunk);
            m_chunks.push_back(Chunk{at, std::string(chunk)});
            responder = m_responder;
        }
        m_arrived.notify_all();
        if (responder) {
            try {
                if (const std::string answer = responder(chunk); !answer.empty())
                    writeMaster(answer);
            } catch (...) {
                // Nobody to report to on this thread; the test sees the missing answer.
            }
        }
    }
}

} // namespace zvu::test
