#include "platform/serial_device.h"

#include "platform/detail/open_devices.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_handle.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace zvu::platform {

using win32::toDescriptor;
using win32::toHandle;

namespace {

using Clock = std::chrono::steady_clock;

// Used for bounding writes when the line's rate cannot be learnt.
constexpr DWORD kFallbackRate = 9600;

// 8N1, no flow control of either kind, DTR and RTS off. A rate of 0 or one the driver
// refuses keeps the driver's rate. Returns the rate the line runs at.
DWORD setLine(HANDLE port, std::int32_t baud) {
    DCB line{};
    line.DCBlength = sizeof line;
    if (!::GetCommState(port, &line))
        return kFallbackRate;
    const DWORD driverRate = line.BaudRate;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDsrSensitivity = FALSE;
    line.fDtrControl = DTR_CONTROL_DISABLE;
    line.fRtsControl = RTS_CONTROL_DISABLE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fErrorChar = FALSE;
    line.fNull = FALSE;
    line.fAbortOnError = FALSE;
    if (baud > 0) {
        line.BaudRate = static_cast<DWORD>(baud);
        if (::SetCommState(port, &line))
            return line.BaudRate;
    }
    line.BaudRate = driverRate;
    ::SetCommState(port, &line); // a failure keeps the driver's line, as on Linux
    return driverRate > 0 ? driverRate : kFallbackRate;
}

std::chrono::milliseconds writeBound(std::size_t bytes, DWORD rate) {
    return serialWriteBound(bytes, static_cast<std::int32_t>(std::min<DWORD>(rate, MAXLONG)));
}

ModemLineWatch modemLineWatch = nullptr;

// What the driver still holds to send; nothing when it cannot tell (then nothing is waited for).
std::optional<std::size_t> outputQueued(HANDLE port) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(port, &errors, &status))
        return std::nullopt;
    return status.cbOutQue;
}

void changeModemLine(HANDLE port, DWORD function) {
    if (modemLineWatch != nullptr)
        modemLineWatch(function, 0);
    ::EscapeCommFunction(port, function);
}

// Reads return at once with what has arrived. A write of bytes may take the bound, so a far
// end that stops reading makes it fail, not hang. Set per write: the per-byte multiplier
// counts whole milliseconds, far too coarse at the faster rates.
bool setTimeouts(HANDLE port, std::size_t bytes, DWORD rate) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant =
        static_cast<DWORD>(std::min<long long>(writeBound(bytes, rate).count(), MAXDWORD - 1));
    return ::SetCommTimeouts(port, &timeouts) != 0;
}

// The ports open now, for the console's stop handler, which runs on a thread of its own.
OpenDevices g_openDevices;

// The exit codes a shell gives for the POSIX signals of the same meaning.
BOOL WINAPI releaseThenStop(DWORD event) {
    UINT code = 0;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        code = 130;
        break;
    case CTRL_CLOSE_EVENT:
        code = 129;
        break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        code = 143;
        break;
    default:
        return FALSE;
    }
    g_openDevices.releaseAll([](int fd) { ::CloseHandle(toHandle(fd)); });
    ::ExitProcess(code);
}

} // namespace

void watchModemLinesForTest(ModemLineWatch watch) {
    modemLineWatch = watch;
}

void releasePortsOnStop() {
    // A windowed program hears a console's Ctrl-C, Ctrl-Break and closing only while it is
    // attached to it: the console of whoever started it (cmd, the console launcher, the
    // daily run's script), when there is one.
    ::AttachConsole(ATTACH_PARENT_PROCESS);
    ::SetConsoleCtrlHandler(releaseThenStop, TRUE);
}

// No sharing: a second opener is refused by the system (ERROR_ACCESS_DENIED).
bool SerialDevice::open(const std::string& path, std::int32_t baud) {
    close();
    m_lastError = {};
    const HANDLE port = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        m_lastError = win32::lastError("open " + path);
        return false;
    }
    g_openDevices.note(toDescriptor(port));
    m_fd.reset(toDescriptor(port));
    m_path = path;
    const DWORD rate = setLine(port, baud);
    // Some adapters and boxes reset on DTR.
    changeModemLine(port, CLRDTR);
    changeModemLine(port, CLRRTS);
    setTimeouts(port, 0, rate);
    m_baud = static_cast<std::int32_t>(rate);
    return true;
}

void SerialDevice::close() {
    if (m_fd.valid())
        g_openDevices.forget(m_fd.get());
    m_fd.reset();
    m_path.clear();
}

std::optional<std::size_t> SerialDevice::bytesWaiting() {
    if (!m_fd.valid()) {
        m_lastError = SystemError{ERROR_INVALID_HANDLE, "query"};
        return std::nullopt;
    }
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(toHandle(m_fd.get()), &errors, &status)) {
        m_lastError = win32::lastError("query " + m_path);
        return std::nullopt;
    }
    return status.cbInQue;
}

std::optional<std::size_t> SerialDevice::read(char* buffer, std::size_t size) {
    if (!m_fd.valid()) {
        m_lastError = SystemError{ERROR_INVALID_HANDLE, "read"};
        return std::nullopt;
    }
    if (size == 0)
        return 0;
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    if (!::ReadFile(toHandle(m_fd.get()), buffer, wanted, &got, nullptr)) {
        m_lastError = win32::lastError("read " + m_path);
        return std::nullopt;
    }
    return got;
}

std::size_t SerialDevice::write(std::string_view data) {
    if (!m_fd.valid()) {
        m_lastError = SystemError{ERROR_INVALID_HANDLE, "write"};
        return 0;
    }
    if (data.empty())
        return 0;
    const HANDLE port = toHandle(m_fd.get());
    const DWORD rate = static_cast<DWORD>(std::max(m_baud, 1));
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        if (!setTimeouts(port, size, rate)) {
            m_lastError = win32::lastError("write " + m_path);
            return done;
        }
        DWORD put = 0;
        if (!::WriteFile(port, data.data() + done, size, &put, nullptr)) {
            m_lastError = win32::lastError("write " + m_path);
            return done + put;
        }
        done += put;
        if (put < size) {
            // The time-out ran out: the far end does not take the bytes. A short write is
            // the only way the system says so.
            m_lastError = SystemError{ERROR_TIMEOUT, "write " + m_path};
            return done;
        }
    }
    // The bytes may still wait in the driver's queue; wait for it to empty, bounded as the
    // write was, so a line whose far end stops reading fails here too.
    const auto drainDeadline = Clock::now() + writeBound(data.size(), rate);
    for (;;) {
        const std::optional<std::size_t> queued =
            m_outputQueue ? m_outputQueue(m_fd.get()) : outputQueued(port);
        if (!queued || *queued == 0)
            return done;
        if (Clock::now() >= drainDeadline) {
            m_lastError = SystemError{ERROR_TIMEOUT, "drain " + m_path};
            return done - std::min(done, *queued);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace zvu::platform
