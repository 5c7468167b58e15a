#pragma once

#include "platform/descriptor.h"
#include "platform/system_error.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zvu::platform {

// One open serial device (or pseudo-terminal): owns its descriptor and its lock.
// Opened read-write, non-blocking, no controlling terminal, close-on-exec, exclusive
// (flock + TIOCEXCL, the flag cleared again before closing). Line: raw, 8N1, receiver on,
// CLOCAL, no flow control, DTR/RTS dropped. On Windows the descriptor is the port's handle,
// opened unshared, with write time-outs.
class SerialDevice {
public:
    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;
    SerialDevice(SerialDevice&& other) noexcept;
    SerialDevice& operator=(SerialDevice&& other) noexcept;

    // Opens path and sets the line to baud bits per second. A rate of 0 or one the driver
    // refuses leaves the driver's rate; line or modem-control failures are ignored.
    // Returns false, with lastError() set, when the device cannot be opened or locked
    // (another opener holds it: EBUSY). An open device is closed first.
    bool open(const std::string& path, std::int32_t baud);
    void close();
    bool isOpen() const { return m_fd.valid(); }
    int descriptor() const { return m_fd.get(); }
    const std::string& path() const { return m_path; }

    // Bytes waiting in the input queue; empty when the query fails.
    std::optional<std::size_t> bytesWaiting();
    // Reads up to size bytes that are waiting; empty on failure. Never blocks.
    std::optional<std::size_t> read(char* buffer, std::size_t size);
    // Writes the whole text (looping over short writes), then waits for the output queue to
    // drain, bounded by the transmission time plus a margin. Returns the count of bytes
    // written; less than data.size() means a failed write (lastError() says why).
    std::size_t write(std::string_view data);

    const SystemError& lastError() const { return m_lastError; }

    // How many bytes the driver still holds to send on the descriptor; nothing when it cannot
    // tell. TIOCOUTQ (on Windows ClearCommError's count) unless replaced: a pseudo-terminal
    // always says 0, so a test stands in a line that drains slowly or never.
    using OutputQueueQuery = std::function<std::optional<std::size_t>(int fd)>;
    void setOutputQueueQuery(OutputQueueQuery query);

private:
    Descriptor m_fd;
    // The rate the line runs at, for bounding waits on the output queue.
    std::int32_t m_baud = 0;
    std::string m_path;
    SystemError m_lastError;
    OutputQueueQuery m_outputQueue;
};

// The longest a write of bytes may take, on both systems: twice what the line needs to send
// them (ten bits a byte at bitsPerSecond) plus half a second. A far end that stops reading
// or vanishes then fails the write instead of hanging it.
inline std::chrono::milliseconds serialWriteBound(std::size_t bytes, std::int32_t bitsPerSecond) {
    const auto bits = static_cast<long long>(bytes) * 10;
    return std::chrono::milliseconds(500 +
                                     2 * bits * 1000 / std::max<std::int32_t>(bitsPerSecond, 1));
}

// For tests: sees each modem-line change open() asks the driver for, before it is made. On
// POSIX the ioctl request (TIOCMBIS, TIOCMBIC) with its TIOCM_* bits, on Windows the
// EscapeCommFunction code with bits 0. Null, the default, watches nothing.
using ModemLineWatch = void (*)(unsigned long request, int bits);
void watchModemLinesForTest(ModemLineWatch watch);

// From now on a stop by SIGINT, SIGTERM or SIGHUP (Ctrl-C, systemctl stop, a closed
// terminal) first releases every open SerialDevice as close() does, the exclusive flag
// cleared, and then ends the program by that signal as before (a shell's 128 + its number).
// A signal the program was started with ignored stays ignored. On Windows the console's
// Ctrl-C and Ctrl-Break (exit code 130), its closing (129), log-off and shut-down (143) do
// the same. For a program's entry; the release does only what is safe in a signal handler.
void releasePortsOnStop();

} // namespace zvu::platform
