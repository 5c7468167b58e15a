// Covers: platform/posix/com_port.cpp
// Where "COM<n>" leads: a mapping under the config dir wins, else the n-th ttyS.
#include "com_port.h"
#include "temp_config.h"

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

} // namespace
} // namespace zvu::test
