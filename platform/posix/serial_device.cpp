#include "platform/serial_device.h"

#include "platform/detail/open_devices.h"
#include "platform/posix/posix_io.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace zvu::platform {

namespace {

using Clock = std::chrono::steady_clock;

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) ||     \
                           defined(__arm__) || defined(__riscv))
#define ZVU_HAVE_TERMIOS2 1
// The kernel's termios2 (asm-generic layout). <asm/termbits.h> clashes with <termios.h>, so
// the structure and its two requests are declared here.
struct KernelTermios2 {
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};
constexpr unsigned long kGetTermios2 = _IOR('T', 0x2A, KernelTermios2);
constexpr unsigned long kSetTermios2 = _IOW('T', 0x2B, KernelTermios2);
constexpr tcflag_t kBaudMask = 0010017;
constexpr tcflag_t kOtherBaud = 0010000;
constexpr int kInputBaudShift = 16;
#endif

struct StandardRate {
    std::int32_t bitsPerSecond;
    speed_t code;
};

constexpr std::array kStandardRates{
    StandardRate{50, B50},           StandardRate{75, B75},
    StandardRate{110, B110},         StandardRate{134, B134},
    StandardRate{150, B150},         StandardRate{200, B200},
    StandardRate{300, B300},         StandardRate{600, B600},
    StandardRate{1200, B1200},       StandardRate{1800, B1800},
    StandardRate{2400, B2400},       StandardRate{4800, B4800},
    StandardRate{9600, B9600},       StandardRate{19200, B19200},
    StandardRate{38400, B38400},     StandardRate{57600, B57600},
    StandardRate{115200, B115200},   StandardRate{230400, B230400},
    StandardRate{460800, B460800},   StandardRate{500000, B500000},
    StandardRate{576000, B576000},   StandardRate{921600, B921600},
    StandardRate{1000000, B1000000}, StandardRate{1152000, B1152000},
    StandardRate{1500000, B1500000}, StandardRate{2000000, B2000000},
    StandardRate{2500000, B2500000}, StandardRate{3000000, B3000000},
    StandardRate{3500000, B3500000}, StandardRate{4000000, B4000000},
};

// Used for bounding waits when the line's rate cannot be learnt.
constexpr std::int32_t kFallbackRate = 9600;

std::optional<speed_t> standardCode(std::int32_t bitsPerSecond) {
    for (const StandardRate& rate : kStandardRates)
        if (rate.bitsPerSecond == bitsPerSecond)
            return rate.code;
    return std::nullopt;
}

std::optional<std::int32_t> standardRate(speed_t code) {
    for (const StandardRate& rate : kStandardRates)
        if (rate.code == code)
            return rate.bitsPerSecond;
    return std::nullopt;
}

bool setCustomRate(int fd, std::int32_t bitsPerSecond) {
#ifdef ZVU_HAVE_TERMIOS2
    KernelTermios2 line{};
    if (ioctl(fd, kGetTermios2, &line) != 0)
        return false;
    line.c_cflag &= ~(kBaudMask | (kBaudMask << kInputBaudShift));
    line.c_cflag |= kOtherBaud | (kOtherBaud << kInputBaudShift);
    line.c_ispeed = static_cast<speed_t>(bitsPerSecond);
    line.c_ospeed = static_cast<speed_t>(bitsPerSecond);
    return ioctl(fd, kSetTermios2, &line) == 0;
#else
    (void)fd;
    (void)bitsPerSecond;
    return false;
#endif
}

// The rate the line runs at now, as far as the driver tells it.
std::int32_t currentRate(int fd) {
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return kFallbackRate;
    if (const auto rate = standardRate(cfgetospeed(&line)); rate && *rate > 0)
        return *rate;
#ifdef ZVU_HAVE_TERMIOS2
    KernelTermios2 line2{};
    if (ioctl(fd, kGetTermios2, &line2) == 0 && line2.c_ospeed > 0)
        return static_cast<std::int32_t>(line2.c_ospeed);
#endif
    return kFallbackRate;
}

// Raw 8N1, receiver on, modem lines ignored, no flow control, reads that never wait. A rate
// of 0 or one the driver refuses keeps the driver's rate: B0 would hang up the line.
void setLine(int fd, std::int32_t baud) {
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return;
    const speed_t driverRate = cfgetospeed(&line);
    cfmakeraw(&line);
    line.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CREAD | CLOCAL;
#ifdef CIBAUD
    line.c_cflag &= ~CIBAUD; // input at the output rate, also after a custom rate
#endif
    line.c_iflag &= ~(IXON | IXOFF | IXANY);
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    const std::optional<speed_t> code = baud > 0 ? standardCode(baud) : std::nullopt;
    if (code && cfsetspeed(&line, *code) == 0 && tcsetattr(fd, TCSANOW, &line) == 0)
        return;
    cfsetospeed(&line, driverRate);
    cfsetispeed(&line, driverRate);
    if (tcsetattr(fd, TCSANOW, &line) != 0)
        return;
    if (baud > 0 && !code)
        setCustomRate(fd, baud);
}

ModemLineWatch modemLineWatch = nullptr;

void changeModemLines(int fd, unsigned long request, int lines) {
    if (modemLineWatch != nullptr)
        modemLineWatch(request, lines);
    ioctl(fd, request, &lines); // pseudo-terminals refuse it (ENOTTY); nothing to change there
}

// Some adapters and boxes reset on DTR.
void dropModemLines(int fd) {
    changeModemLines(fd, TIOCMBIC, TIOCM_DTR | TIOCM_RTS);
}

// What the driver still holds to send; nothing when it cannot tell (then nothing is waited for).
std::optional<std::size_t> outputQueued(int fd) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0)
        return std::nullopt;
    return static_cast<std::size_t>(std::max(queued, 0));
}

// The devices open now, for a stop signal's handler.
OpenDevices g_openDevices;

extern "C" void releaseThenStop(int signalNumber) {
    g_openDevices.releaseAll([](int fd) {
        ioctl(fd, TIOCNXCL);
        ::close(fd);
    });
    // Ended by the signal itself, as it would have been: the shell says 128 + its number and
    // a service manager sees a stop, not a failure. It is blocked until this returns.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signalNumber, &standard, nullptr);
    raise(signalNumber);
}

void pauseBriefly(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(2)));
}

} // namespace

void watchModemLinesForTest(ModemLineWatch watch) {
    modemLineWatch = watch;
}

void releasePortsOnStop() {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signalNumber, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue; // nohup's SIGHUP, a background job's SIGINT
        struct sigaction release {};
        release.sa_handler = releaseThenStop;
        // Nothing else runs in the handler's middle, another stop signal included.
        sigfillset(&release.sa_mask);
        sigaction(signalNumber, &release, nullptr);
    }
}

bool SerialDevice::open(const std::string& path, std::int32_t baud) {
    close();
    m_lastError = {};
    Descriptor fd = openDescriptor(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (!fd.valid()) {
        m_lastError = SystemError::fromErrno("open " + path);
        return false;
    }
    // TIOCEXCL does not stop root, so the lock is what keeps a second opener out.
    if (retryOnInterrupt([&] { return flock(fd.get(), LOCK_EX | LOCK_NB); }) != 0) {
        m_lastError = SystemError{errno == EWOULDBLOCK ? EBUSY : errno, "lock " + path};
        return false;
    }
    // Noted before the flag is set, so a stop signal from here on clears it.
    g_openDevices.note(fd.get());
    ioctl(fd.get(), TIOCEXCL);
    m_fd = std::move(fd);
    m_path = path;
    setLine(m_fd.get(), baud);
    dropModemLines(m_fd.get());
    m_baud = currentRate(m_fd.get());
    return true;
}

void SerialDevice::close() {
    if (m_fd.valid()) {
        // The flag belongs to the line, not to our descriptor: left set, it would outlive us
        // while anyone else keeps the line open and refuse every later open but root's, ours
        // included.
        ioctl(m_fd.get(), TIOCNXCL);
        g_openDevices.forget(m_fd.get());
        m_fd.reset();
    }
    m_path.clear();
}

std::optional<std::size_t> SerialDevice::bytesWaiting() {
    if (!isOpen()) {
        m_lastError = SystemError{EBADF, "query"};
        return std::nullopt;
    }
    int waiting = 0;
    if (ioctl(m_fd.get(), FIONREAD, &waiting) != 0) {
        m_lastError = SystemError::fromErrno("query " + m_path);
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::max(waiting, 0));
}

std::optional<std::size_t> SerialDevice::read(char* buffer, std::size_t size) {
    if (!isOpen()) {
        m_lastError = SystemError{EBADF, "read"};
        return std::nullopt;
    }
    if (size == 0)
        return 0;
    const ssize_t got = retryOnInterrupt([&] { return ::read(m_fd.get(), buffer, size); });
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_lastError = SystemError::fromErrno("read " + m_path);
        return std::nullopt;
    }
    return static_cast<std::size_t>(got);
}

std::size_t SerialDevice::write(std::string_view data) {
    if (!isOpen()) {
        m_lastError = SystemError{EBADF, "write"};
        return 0;
    }
    if (data.empty())
        return 0;
    const auto bound = [this](std::size_t bytes) { return serialWriteBound(bytes, m_baud); };
    const auto writeDeadline = Clock::now() + bound(data.size());
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t sent = retryOnInterrupt(
            [&] { return ::write(m_fd.get(), data.data() + done, data.size() - done); });
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(writeDeadline - Clock::now());
            if (left.count() <= 0) {
                m_lastError = SystemError{ETIMEDOUT, "write " + m_path};
                return done;
            }
            pollfd ready{m_fd.get(), POLLOUT, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
                m_lastError = SystemError::fromErrno("write " + m_path);
                return done;
            }
            continue; // writable, hung up or timed out: the next write or the deadline says
        }
        m_lastError = sent == 0 ? SystemError{EIO, "write " + m_path}
                                : SystemError::fromErrno("write " + m_path);
        return done;
    }
    const auto drainDeadline = Clock::now() + bound(data.size());
    for (;;) {
        const std::optional<std::size_t> queued =
            m_outputQueue ? m_outputQueue(m_fd.get()) : outputQueued(m_fd.get());
        if (!queued || *queued == 0)
            return done;
        if (Clock::now() >= drainDeadline) {
            m_lastError = SystemError{ETIMEDOUT, "drain " + m_path};
            return done - std::min(done, *queued);
        }
        pauseBriefly(drainDeadline);
    }
}

} // namespace zvu::platform
