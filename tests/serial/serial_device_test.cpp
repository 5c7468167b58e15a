// Covers: platform/posix/serial_device.cpp, platform/serial_device.h (serialWriteBound)
// SerialDevice on a real pseudo-terminal: exclusive opens (also as an ordinary user, whom
// the terminal's exclusive flag stops), the raw line, rates, and writes that end when the
// far end stops reading, vanishes or never drains.
#include "platform/serial_device.h"
#include "tests/serial/line_rate.h"
#include "tests/support/emulator.h"
#include "tests/support/forked_run.h"
#include "tests/support/pty_box.h"
#include "tests/support/temp_config.h"
#include "tests/support/wait_until.h"
#include "tests/support/write_bound_cases.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zvu::test {
namespace {

using namespace std::chrono_literals;
using platform::SerialDevice;

// A descriptor of our own on the slave, to look at and change the line the device shares.
class SlaveLine {
public:
    explicit SlaveLine(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~SlaveLine() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SlaveLine(const SlaveLine&) = delete;
    SlaveLine& operator=(const SlaveLine&) = delete;

    termios get() const {
        termios line{};
        EXPECT_EQ(tcgetattr(m_fd, &line), 0);
        return line;
    }
    void set(const termios& line) const { ASSERT_EQ(tcsetattr(m_fd, TCSANOW, &line), 0); }
    std::optional<unsigned> rate() const { return lineOutputRate(m_fd); }
    // The terminal's exclusive flag (TIOCEXCL), which refuses opens by anyone but root.
    bool exclusive() const {
        int flag = -1;
        EXPECT_EQ(ioctl(m_fd, TIOCGEXCL, &flag), 0);
        return flag != 0;
    }
    // Whether the flag can be read back: qemu-user does not pass TIOCGEXCL on.
    bool exclusiveReadable() const {
        int flag = -1;
        return ioctl(m_fd, TIOCGEXCL, &flag) == 0 || !underEmulator();
    }

private:
    int m_fd;
};

bool waitForWaiting(SerialDevice& device, std::size_t count) {
    return waitUntil([&] { return device.bytesWaiting().value_or(0) >= count; }, 3s, 1ms);
}

class SerialDeviceTest : public ::testing::Test {
protected:
    TempConfig config;
    PtyBox box{config.portsDir(), 2};
    std::string port = box.linkPath().string();
};

TEST_F(SerialDeviceTest, CookedLineBecomesRawSoEveryByteTravelsUnchangedBothWays) {
    // Opened first: once the device holds the line, only root could open it.
    const SlaveLine slave(box.slavePath());
    // A line left cooked by someone else: echo, CR/LF mapping, XON/XOFF, signals.
    termios cooked = slave.get();
    cooked.c_iflag |= ICRNL | IXON | IXOFF;
    cooked.c_oflag |= OPOST | ONLCR;
    cooked.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
    cooked.c_cflag |= PARENB | CSTOPB | CRTSCTS;
    slave.set(cooked);
    SerialDevice device;
    ASSERT_TRUE(device.open(port, 9600)) << device.lastError().message();

    const termios line = slave.get();
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    EXPECT_EQ(line.c_cc[VMIN], 0);
    EXPECT_EQ(line.c_cc[VTIME], 0);

    const std::string bytes("\r\n\x1a\0\xff\x11\x13\x03\x7f", 9);
    EXPECT_EQ(device.write(bytes), bytes.size());
    ASSERT_TRUE(box.waitForTotal(bytes.size(), 3s));
    EXPECT_EQ(box.received(), bytes);

    box.send(bytes);
    ASSERT_TRUE(waitForWaiting(device, bytes.size()));
    std::string got(64, '?');
    EXPECT_EQ(device.read(got.data(), got.size()), bytes.size());
    got.resize(bytes.size());
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(device.read(got.data(), got.size()), 0u) << "nothing left, and no waiting";
}

TEST_F(SerialDeviceTest, SecondOpenFailsWhileTheFirstHoldsTheLock) {
    SerialDevice first;
    ASSERT_TRUE(first.open(port, 9600));
    SerialDevice second;
    EXPECT_FALSE(second.open(port, 9600));
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.lastError().code, EBUSY);
    // The terminal's exclusive flag stops an ordinary user at the open; root only the lock.
    const std::string step = ::getuid() == 0 ? "lock " : "open ";
    EXPECT_EQ(second.lastError().message(), step + port + ": Device or resource busy");

    // The lock moves with the descriptor and goes with it.
    SerialDevice moved(std::move(first));
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(second.open(port, 9600));
    moved = SerialDevice();
    EXPECT_TRUE(second.open(port, 9600)) << second.lastError().message();
}

TEST_F(SerialDeviceTest, LineRateIsSetOnlyWhenGiven) {
    struct Case {
        std::int32_t baud;
        speed_t expected;
        unsigned rate; // as the kernel holds it
    };
    // 0 keeps what the driver had; 250000 and 31250 have no Bnnn constant and go through
    // termios2, so only the rate read back tells whether the right one was set.
    const Case cases[] = {{19200, B19200, 19200},
                          {0, B1200, 1200},
                          {250000, CBAUDEX, 250000},
                          {31250, CBAUDEX, 31250},
                          {115200, B115200, 115200}};
    const SlaveLine slave(box.slavePath()); // opened before the device takes the line
    // qemu-user passes no termios2 request on, so there the device cannot set a rate
    // without a Bnnn code and the test cannot read one back; natively both must work.
    const bool termios2 = slave.rate().has_value() || !underEmulator();
    if (!termios2)
        noteLeftOutUnderEmulator("the rates without a Bnnn code and the rates read back",
                                 "qemu-user does not emulate TCGETS2 and TCSETS2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        if (!termios2 && c.expected == CBAUDEX)
            continue;
        termios driver = slave.get();
        cfsetspeed(&driver, B1200);
        slave.set(driver);
        SerialDevice device;
        ASSERT_TRUE(device.open(port, c.baud));
        const termios line = slave.get();
        EXPECT_EQ(cfgetospeed(&line), c.expected);
        EXPECT_EQ(cfgetispeed(&line), c.expected) << "input runs at the output rate";
        if (termios2) {
            EXPECT_EQ(slave.rate(), c.rate);
        }
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    }
}

TEST_F(SerialDeviceTest, ExclusiveFlagLastsOnlyWhileTheDeviceIsOpen) {
    // The box keeps a descriptor of its own open, as a terminal or modem manager would, so
    // the line outlives each of our opens and with it whatever flag we leave on it.
    const SlaveLine other(box.slavePath());
    if (!other.exclusiveReadable())
        GTEST_SKIP() << "qemu-user does not emulate TIOCGEXCL, so the flag cannot be read back; "
                        "serial_unprivileged_test still meets it at an ordinary user's open";
    SerialDevice device;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(device.open(port, 9600)) << device.lastError().message();
        EXPECT_TRUE(other.exclusive());
        device.close();
        EXPECT_FALSE(other.exclusive());
    }
    ASSERT_TRUE(device.open(port, 9600));
    { SerialDevice gone(std::move(device)); }
    EXPECT_FALSE(other.exclusive()) << "a moved-from device closes nothing, the new owner does";
}

// Root passes the exclusive flag, so only an ordinary account sees what it does.
TEST_F(SerialDeviceTest, OrdinaryUserCanCloseAndReopenWhileAnotherDescriptorHoldsTheLine) {
    const std::string slave = box.slavePath();
    const bool root = ::getuid() == 0;
    if (root)
        handToUnprivileged(slave);
    const ForkedResult run = runForked(
        [&](Report& report) {
            if (root)
                becomeUnprivileged();
            SerialDevice device;
            for (int round = 0; round < 3; ++round) {
                const std::string at = "round " + std::to_string(round) + " ";
                if (!device.open(slave, 9600)) {
                    report[at + "open"] = device.lastError().message();
                    return;
                }
                SerialDevice second;
                report[at + "second open"] =
                    second.open(slave, 9600) ? "opened" : std::to_string(second.lastError().code);
                const int stranger = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
                report[at + "other program"] = stranger >= 0 ? "opened" : std::to_string(errno);
                if (stranger >= 0)
                    ::close(stranger);
                report[at + "write"] = std::to_string(device.write("ok"));
                device.close();
            }
            const int after = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            report["other program after"] = after >= 0 ? "opened" : std::to_string(errno);
            if (after >= 0)
                ::close(after);
        },
        30s);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.report.count("exception"), 0u) << run.report.at("exception");
    const std::string busy = std::to_string(EBUSY);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string at = "round " + std::to_string(round) + " ";
        ASSERT_EQ(run.report.count(at + "open"), 0u) << run.report.at(at + "open");
        EXPECT_EQ(run.report.at(at + "second open"), busy);
        EXPECT_EQ(run.report.at(at + "other program"), busy);
        EXPECT_EQ(run.report.at(at + "write"), "2");
    }
    EXPECT_EQ(run.report.at("other program after"), "opened");
    EXPECT_TRUE(box.waitForTotal(6, 3s));
    EXPECT_EQ(box.received(), "okokok");
}

TEST_F(SerialDeviceTest, FailedOpenCarriesTheSystemReason) {
    SerialDevice device;
    const std::string missing = (config.root() / "no-such-device").string();
    EXPECT_FALSE(device.open(missing, 9600));
    EXPECT_EQ(device.lastError().code, ENOENT);
    EXPECT_EQ(device.lastError().message(), "open " + missing + ": No such file or directory");
    EXPECT_EQ(device.descriptor(), -1);
}

TEST_F(SerialDeviceTest, DeviceWithoutLineSettingsStillOpens) {
    // A plain file refuses every terminal call; those failures are not the open's.
    const auto file = config.writeFile("plain", "");
    SerialDevice device;
    EXPECT_TRUE(device.open(file.string(), 9600));
    EXPECT_EQ(device.write("abc"), 3u);
}

TEST_F(SerialDeviceTest, ClosedDeviceFailsEveryCall) {
    SerialDevice device;
    char byte = 0;
    EXPECT_EQ(device.write("x"), 0u);
    EXPECT_EQ(device.lastError().code, EBADF);
    EXPECT_FALSE(device.bytesWaiting());
    EXPECT_FALSE(device.read(&byte, 1));
    ASSERT_TRUE(device.open(port, 9600));
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.write("x"), 0u);
}

TEST_F(SerialDeviceTest, WriteEndsWhenTheFarEndStopsReading) {
    SerialDevice device;
    // At 4 Mbit/s the bound for 64 KiB is well under a second. qemu-user translates no rate
    // above 460800 baud (it sets none, and the bound falls back to 9600 baud's 137 s); at
    // 460800 the bound is 3.3 s.
    ASSERT_TRUE(device.open(port, underEmulator() ? 460800 : 4000000));
    box.pauseReading(true);
    const std::string text(64 * 1024, 'x');
    const auto start = std::chrono::steady_clock::now();
    const std::size_t written = device.write(text);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_LT(written, text.size());
    EXPECT_EQ(device.lastError().code, ETIMEDOUT);

    box.pauseReading(false);
    ASSERT_TRUE(box.waitForTotal(written, 3s));
    EXPECT_EQ(box.received(), text.substr(0, written));
}

// A pseudo-terminal's output queue is always empty, so these stand in a line that drains
// slowly or never.
TEST_F(SerialDeviceTest, WriteWaitsUntilTheOutputQueueHasDrained) {
    SerialDevice device;
    ASSERT_TRUE(device.open(port, 9600));
    std::atomic<int> queued = 40;
    std::atomic<bool> otherDescriptor = false;
    device.setOutputQueueQuery([&](int fd) -> std::optional<std::size_t> {
        otherDescriptor = otherDescriptor || fd != device.descriptor();
        const int now = queued;
        queued = std::max(now - 10, 0);
        return static_cast<std::size_t>(now);
    });
    EXPECT_EQ(device.write("hello"), 5u);
    EXPECT_EQ(queued, 0) << "returned before the queue was empty";
    EXPECT_FALSE(otherDescriptor);
    EXPECT_EQ(device.lastError().code, 0);

    // A driver that cannot tell is not waited for.
    device.setOutputQueueQuery([](int) { return std::nullopt; });
    EXPECT_EQ(device.write("again"), 5u);
}

TEST_F(SerialDeviceTest, QueueThatNeverDrainsFailsTheWriteAfterTheTransmissionBound) {
    struct Case {
        std::int32_t baud;
        std::size_t bytes;
        std::chrono::milliseconds bound; // twice the time on the line, plus half a second
    };
    const Case cases[] = {{4000000, 10, 500ms}, {9600, 480, 1500ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        SerialDevice device;
        ASSERT_TRUE(device.open(port, c.baud));
        device.setOutputQueueQuery([](int) { return std::size_t{7}; });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(device.write(std::string(c.bytes, 'q')), c.bytes - 7) << "the stuck bytes";
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(device.lastError().message(), "drain " + port + ": Connection timed out");
        EXPECT_GE(took, c.bound) << "gave up before the line could have sent it";
        // Generous, for a machine busy with other tests; a wait without a bound never ends.
        EXPECT_LT(took, c.bound + 1500ms);
    }
}

TEST_F(SerialDeviceTest, VanishedFarEndFailsWritesAndQueries) {
    SerialDevice device;
    ASSERT_TRUE(device.open(port, 9600));
    box.closeMaster();
    EXPECT_LT(device.write("hello"), 5u);
    EXPECT_EQ(device.lastError().code, EIO);
    EXPECT_EQ(device.lastError().message(), "write " + port + ": Input/output error");
    EXPECT_FALSE(device.bytesWaiting());
    char buffer[8];
    EXPECT_EQ(device.read(buffer, sizeof buffer).value_or(0), 0u);
}

TEST(SerialWriteBound, IsTwiceTheLineTimePlusHalfASecond) {
    for (const WriteBoundCase& c : writeBoundCases()) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes at " + std::to_string(c.bitsPerSecond));
        EXPECT_EQ(platform::serialWriteBound(c.bytes, c.bitsPerSecond), c.bound);
    }
}

std::vector<std::pair<unsigned long, int>> modemLineChanges;

TEST_F(SerialDeviceTest, OpenDropsDtrAndRtsAndRaisesNoModemLine) {
    modemLineChanges.clear();
    platform::watchModemLinesForTest(
        [](unsigned long request, int bits) { modemLineChanges.emplace_back(request, bits); });
    SerialDevice device;
    const bool opened = device.open(port, 9600);
    platform::watchModemLinesForTest(nullptr);
    ASSERT_TRUE(opened) << device.lastError().message();
    using Change = std::pair<unsigned long, int>;
    EXPECT_EQ(modemLineChanges, (std::vector<Change>{{TIOCMBIC, TIOCM_DTR | TIOCM_RTS}}));
}

} // namespace
} // namespace zvu::test
