// Covers: platform/win32/serial_device.cpp, platform/win32/com_port.cpp, platform/serial_device.h
// (serialWriteBound) The Win32 serial layer on real lines: pseudo-terminals that pty_far_end links
// into the Wine prefix as COM ports, one echoing what it gets, one that never reads. Their numbers
// come in ZVU_TEST_ECHO_PORT and ZVU_TEST_DEAF_PORT; without them only the failures run.
#include "platform/com_port.h"
#include "platform/serial_device.h"
#include "tests/support/wait_until.h"
#include "tests/support/write_bound_cases.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zvu::platform {
namespace {

using test::waitUntil;

std::optional<int> portFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::atoi(value);
}

std::string devicePath(int port) {
    return *resolveComDevice(port);
}

// Reads until want bytes came or a second passed.
std::string receive(SerialDevice& device, std::size_t want) {
    std::string got;
    // A failed query or read ends it at once: what came so far is the answer.
    waitUntil(
        [&] {
            const std::optional<std::size_t> waiting = device.bytesWaiting();
            if (!waiting)
                return true;
            if (*waiting > 0) {
                std::string chunk(*waiting, '\0');
                const std::optional<std::size_t> read = device.read(chunk.data(), chunk.size());
                if (!read)
                    return true;
                // Exactly the bytes that were waiting.
                EXPECT_EQ(*read, *waiting);
                got.append(chunk, 0, *read);
            }
            return got.size() >= want;
        },
        std::chrono::seconds(1));
    return got;
}

TEST(WinSerial, PortNumbersNameTheDeviceNamespace) {
    EXPECT_EQ(resolveComDevice(1), "\\\\.\\COM1");
    EXPECT_EQ(resolveComDevice(12), "\\\\.\\COM12");
    EXPECT_EQ(resolveComDevice(0), std::nullopt);
    EXPECT_EQ(resolveComDevice(-3), std::nullopt);
}

TEST(WinSerial, MissingPortFailsWithTheSystemsMessage) {
    SerialDevice device;
    EXPECT_FALSE(device.open(devicePath(77), 9600));
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.lastError().code, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(device.lastError().context, "open \\\\.\\COM77");
    const std::string reason = device.lastError().reason();
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(device.bytesWaiting(), std::nullopt);
    EXPECT_EQ(device.write("x"), 0u);
}

class WinSerialLine : public ::testing::Test {
protected:
    void SetUp() override {
        m_echo = portFromEnvironment("ZVU_TEST_ECHO_PORT");
        m_deaf = portFromEnvironment("ZVU_TEST_DEAF_PORT");
        if (!m_echo || !m_deaf)
            GTEST_SKIP() << "no pseudo-terminals linked (run scripts/test-windows.sh)";
    }
    std::optional<int> m_echo;
    std::optional<int> m_deaf;
};

TEST_F(WinSerialLine, BytesGoOutWholeAndComeBackExactly) {
    // Every byte value, at the rates the settings offer, a rate of 0 and an odd one.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (const std::int32_t baud : {9600, 19200, 115200, 0, 12345}) {
        SCOPED_TRACE(baud);
        SerialDevice device;
        ASSERT_TRUE(device.open(devicePath(*m_echo), baud)) << device.lastError().message();
        EXPECT_EQ(device.bytesWaiting(), 0u);
        EXPECT_EQ(device.write("ATZ\r"), 4u);
        EXPECT_EQ(receive(device, 4), "ATZ\r");
        EXPECT_EQ(device.write(all), all.size());
        EXPECT_EQ(receive(device, all.size()), all);
        device.close();
        EXPECT_FALSE(device.isOpen());
    }
}

TEST_F(WinSerialLine, ClosedPortOpensAgainAndMovesWithItsOwner) {
    SerialDevice first;
    ASSERT_TRUE(first.open(devicePath(*m_echo), 9600));
    first.close();
    ASSERT_TRUE(first.open(devicePath(*m_echo), 9600)) << first.lastError().message();
    SerialDevice moved(std::move(first));
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(moved.write("ok"), 2u);
    EXPECT_EQ(receive(moved, 2), "ok");
}

// Windows refuses a second opener of a port; Wine does not enforce it (a second open
// succeeds), so there this can only be recorded.
TEST_F(WinSerialLine, SecondOpenerIsRefusedWhereTheSystemEnforcesIt) {
    SerialDevice first;
    ASSERT_TRUE(first.open(devicePath(*m_echo), 9600));
    SerialDevice second;
    if (second.open(devicePath(*m_echo), 9600))
        GTEST_SKIP() << "this system does not enforce exclusive opens of a port (Wine)";
    EXPECT_EQ(second.lastError().code, ERROR_ACCESS_DENIED);
}

TEST_F(WinSerialLine, WriteToAFarEndThatStopsReadingFailsInsteadOfHanging) {
    SerialDevice device;
    ASSERT_TRUE(device.open(devicePath(*m_deaf), 921600)) << device.lastError().message();
    const std::string block(32 * 1024, 'x');
    const auto start = std::chrono::steady_clock::now();
    const std::size_t sent = device.write(block);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(sent, block.size());
    EXPECT_EQ(device.lastError().code, ERROR_TIMEOUT);
    std::printf("deaf line: %zu of %zu bytes in %lld ms\n", sent, block.size(),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    // The bound: twice the line time of the text plus half a second. Not before it (less a
    // little for the timer's grain), and not long after it, with room for Wine.
    const std::chrono::milliseconds bound(500 + 2LL * 32 * 1024 * 10 * 1000 / 921600);
    EXPECT_GE(took, bound - std::chrono::milliseconds(100));
    EXPECT_LT(took, bound + std::chrono::milliseconds(2000));
}

// The line's output queue stands in through the query, which moves with the device: a queue
// that drains is waited for, one that never does fails the write once the bound has passed,
// its stuck bytes not counted as written.
TEST_F(WinSerialLine, WriteWaitsForTheOutputQueueToDrainWithinTheBound) {
    SerialDevice device;
    ASSERT_TRUE(device.open(devicePath(*m_echo), 9600)) << device.lastError().message();
    int queued = 40;
    device.setOutputQueueQuery([&queued](int) -> std::optional<std::size_t> {
        const int now = queued;
        queued = std::max(now - 10, 0);
        return static_cast<std::size_t>(now);
    });
    EXPECT_EQ(device.write("hello"), 5u);
    EXPECT_EQ(queued, 0) << "returned before the queue was empty";
    EXPECT_EQ(receive(device, 5), "hello");

    device.setOutputQueueQuery([](int) { return std::size_t{7}; });
    SerialDevice moved(std::move(device));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(moved.write(std::string(10, 'q')), 3u) << "the stuck bytes";
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(moved.lastError().code, ERROR_TIMEOUT);
    const std::chrono::milliseconds bound = serialWriteBound(10, 9600);
    EXPECT_GE(took, bound - std::chrono::milliseconds(20));
    EXPECT_LT(took, bound + std::chrono::milliseconds(2000));
}

TEST(WinSerial, WriteBoundIsTwiceTheLineTimePlusHalfASecond) {
    for (const test::WriteBoundCase& c : test::writeBoundCases()) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes at " + std::to_string(c.bitsPerSecond));
        EXPECT_EQ(serialWriteBound(c.bytes, c.bitsPerSecond), c.bound);
    }
}

std::vector<std::pair<unsigned long, int>> modemLineChanges;

TEST_F(WinSerialLine, OpenDropsDtrAndRtsAndRaisesNoModemLine) {
    modemLineChanges.clear();
    watchModemLinesForTest(
        [](unsigned long request, int bits) { modemLineChanges.emplace_back(request, bits); });
    SerialDevice device;
    const bool opened = device.open(devicePath(*m_echo), 9600);
    watchModemLinesForTest(nullptr);
    ASSERT_TRUE(opened) << device.lastError().message();
    using Change = std::pair<unsigned long, int>;
    EXPECT_EQ(modemLineChanges, (std::vector<Change>{{CLRDTR, 0}, {CLRRTS, 0}}));
}

} // namespace
} // namespace zvu::platform
