// SerialDevice on a real pseudo-terminal: exclusive opens, the raw line, rates, and writes
// that end when the far end stops reading or vanishes.
#include "pty_box.h"
#include "serial_device.h"
#include "temp_config.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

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

private:
    int m_fd;
};

bool waitForWaiting(SerialDevice& device, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (device.bytesWaiting().value_or(0) >= count)
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

class SerialDeviceTest : public ::testing::Test {
protected:
    TempConfig config;
    PtyBox box{config.portsDir(), 2};
    std::string port = box.linkPath().string();
};

TEST_F(SerialDeviceTest, CookedLineBecomesRawSoEveryByteTravelsUnchangedBothWays) {
    {
        // A line left cooked by someone else: echo, CR/LF mapping, XON/XOFF, signals.
        SlaveLine slave(box.slavePath());
        termios cooked = slave.get();
        cooked.c_iflag |= ICRNL | IXON | IXOFF;
        cooked.c_oflag |= OPOST | ONLCR;
        cooked.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        cooked.c_cflag |= PARENB | CSTOPB | CRTSCTS;
        slave.set(cooked);
    }
    SerialDevice device;
    ASSERT_TRUE(device.open(port, 9600)) << device.lastError().message();

    const termios line = SlaveLine(box.slavePath()).get();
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
    EXPECT_EQ(second.lastError().message(), "lock " + port + ": Device or resource busy");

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
    };
    // 0 keeps what the driver had; 250000 has no Bnnn constant and goes through termios2.
    const Case cases[] = {{19200, B19200}, {0, B1200}, {250000, CBAUDEX}, {115200, B115200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        {
            SlaveLine slave(box.slavePath());
            termios line = slave.get();
            cfsetspeed(&line, B1200);
            slave.set(line);
        }
        SerialDevice device;
        ASSERT_TRUE(device.open(port, c.baud));
        const termios line = SlaveLine(box.slavePath()).get();
        EXPECT_EQ(cfgetospeed(&line), c.expected);
        EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    }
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
    // At 4 Mbit/s the bound for 64 KiB is well under a second.
    ASSERT_TRUE(device.open(port, 4000000));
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

} // namespace
} // namespace zvu::test
