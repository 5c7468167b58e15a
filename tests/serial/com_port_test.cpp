// Covers: platform/posix/com_port.cpp, platform/posix/user_hints.cpp
// Where "COM<n>" leads: a mapping under the config dir wins, else the n-th ttyS; and what
// the hint offers when that device is not there.
#include "platform/com_port.h"
#include "platform/user_hints.h"
#include "tests/support/temp_config.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace zvu::test {
namespace {

TEST(ComPortTest, MappingInTheConfigDirWinsOverTheStandardDevice) {
    TempConfig config;
    const auto ports = config.portsDir();
    std::filesystem::create_directories(ports);
    std::filesystem::create_symlink("/dev/null", ports / "COM2");
    // A dangling link still names the port: opening it then fails with the system's reason.
    std::filesystem::create_symlink(config.root() / "unplugged", ports / "COM3");
    config.writeFile("config/zvu/ports/COM4", "");

    struct Case {
        int port;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {2, (ports / "COM2").string()},
        {3, (ports / "COM3").string()},
        {4, (ports / "COM4").string()},
        {1, "/dev/ttyS0"},
        {7, "/dev/ttyS6"},
        {0, std::nullopt},
        {-1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(platform::resolveComDevice(c.port), c.expected);
    }
}

// A port whose device is missing (an adapter unplugged, or plugged in under another name):
// the adapters there are now, by their stable names, and where the link goes.
TEST(ComPortTest, MissingDeviceHintListsTheAdaptersPluggedInNow) {
    namespace fs = std::filesystem;
    TempConfig config;
    const fs::path ports = config.portsDir();
    fs::create_directories(ports);
    fs::create_symlink(config.root() / "unplugged", ports / "COM3");
    fs::create_symlink("/dev/null", ports / "COM4");
    const fs::path byId = config.root() / "by-id";
    fs::create_directories(byId);
    const fs::path emptyById = config.root() / "empty-by-id";
    fs::create_directories(emptyById);
    for (const char* name : {"usb-Prolific_PL2303-if00-port0", "usb-FTDI_FT232R_A1B2C3-if00-port0"})
        fs::create_symlink("../../ttyUSB0", byId / name);

    const struct {
        const char* what;
        int port;
        fs::path serialById;
        std::string hint;
    } cases[] = {
        {"two adapters", 3, byId,
         byId.string() +
             "/ holds usb-FTDI_FT232R_A1B2C3-if00-port0, usb-Prolific_PL2303-if00-port0: link "
             "the box's adapter as " +
             (ports / "COM3").string()},
        {"none", 3, emptyById,
         emptyById.string() + "/ holds nothing: no USB serial adapter is plugged in"},
        {"no such directory", 3, config.root() / "nothing",
         (config.root() / "nothing").string() +
             "/ holds nothing: no USB serial adapter is plugged in"},
        {"the device is there", 4, byId, ""},
        {"no device named", 0, byId, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::availablePortsHint(c.port, c.serialById), c.hint);
    }
}

} // namespace
} // namespace zvu::test
