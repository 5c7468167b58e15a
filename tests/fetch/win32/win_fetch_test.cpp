// Covers: fetch/ (the built zvufetch.exe), platform/win32/http_client.cpp
// zvufetch.exe under Wine against the simulated element source that scripts/test-windows.sh
// starts on the host (tests/platform/win32/http_source, its base URL in ZVU_TEST_SOURCE_URL): the
// file it writes, an HTML page it refuses, a refusal it reports, its command line.
#include "calendar.h"
#include "child_process.h"
#include "clock.h"
#include "element_file.h"
#include "temp_config.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace zvu::test {
namespace {

namespace fs = std::filesystem;

// tests/platform/win32/http_source/root/amateur.txt as the element file holds it.
const std::string kAmateurFile =
    "AO-07\r\n"
    "1 07530U 74089B   26354.41191638  .00000137  00000-0  21265-4 0  9009\r\n"
    "2 07530  49.0510 234.3364 0003373 295.6587  33.8868 14.13180642675104\r\n"
    "UO-11\r\n"
    "1 14781U 84021B   26354.46682284  .00000590  00000-0  18108-4 0  9015\r\n"
    "2 14781  44.1913  32.6567 0014910  21.2798 203.5633 15.15285916836572\r\n";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

class WinFetch : public ::testing::Test {
protected:
    struct Run {
        DWORD exitCode = 0;
        std::string out;
        std::string err;
    };

    void SetUp() override {
        const char* base = std::getenv("ZVU_TEST_SOURCE_URL");
        if (!base || !*base)
            GTEST_SKIP() << "ZVU_TEST_SOURCE_URL not set: run by scripts/test-windows.sh";
        m_base = base;
        fs::create_directories(keps);
        config.writeFile("keps/Freq.dat", "AO-07   145.9500  29.4500 USB\r\n");
        m_savedLocal = variable("LOCALAPPDATA");
        ::SetEnvironmentVariableA("LOCALAPPDATA", (config.root() / "local").string().c_str());
    }
    void TearDown() override {
        ::SetEnvironmentVariableA("LOCALAPPDATA", m_savedLocal ? m_savedLocal->c_str() : nullptr);
    }

    static std::optional<std::string> variable(const char* name) {
        char value[32768];
        const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
        if (length == 0 || length >= sizeof value)
            return std::nullopt;
        return std::string(value, length);
    }

    void writeSettings(const std::string& path) {
        config.writeIni("[File]\r\nPathKepler=" + keps.string() +
                        "\\\r\n[Fetch]\r\nSource1=" + m_base + path + "\r\n");
    }

    Run run(const std::string& arguments = "") {
        std::string command(1, '"');
        command.append(besideThisProgram("zvufetch.exe")).append("\" ").append(arguments);
        ChildProcess program(command, ChildProcess::Streams::Pipes);
        Run result;
        EXPECT_TRUE(program.started()) << "error " << program.startError();
        if (!program.started())
            return result;
        EXPECT_TRUE(program.wait(60000)) << "zvufetch did not end by itself";
        result.exitCode = program.exitCode();
        result.out = program.output();
        result.err = program.error();
        return result;
    }

    static std::string today() {
        return fetch::elementFileName(fetch::dayOfYear(platform::systemClock().utcNow()));
    }

    TempConfig config;
    fs::path keps = config.root() / "keps";
    std::string m_base;
    std::optional<std::string> m_savedLocal;
};

TEST_F(WinFetch, WritesTheElementFileThenUsesItsCopy) {
    writeSettings("/amateur.txt");
    // Today's file of an earlier run with other sets is replaced.
    config.writeFile("keps/" + today(), "OLD\r\n");
    const Run first = run();
    ASSERT_EQ(first.exitCode, 0u) << first.out << first.err;
    EXPECT_TRUE(contains(first.out, "/amateur.txt: 2 sets\r\nwrote " + today() + ": 2 sets\r\n"))
        << first.out;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(readFile(keps / today()), kAmateurFile);
    EXPECT_EQ(entriesOf(keps), (std::set<std::string>{"Freq.dat", today()}));
    EXPECT_EQ(entriesOf(config.root() / "local" / "zvu" / "cache").size(), 1u);

    const Run second = run();
    EXPECT_EQ(second.exitCode, 0u) << second.err;
    EXPECT_TRUE(contains(second.out, ": cached 0 min ago\r\nup to date")) << second.out;
}

TEST_F(WinFetch, RefusesAnHtmlPage) {
    writeSettings("/moved.html");
    const Run page = run();
    EXPECT_EQ(page.exitCode, 4u) << page.out << page.err;
    EXPECT_TRUE(contains(page.err, "no valid element set in the answer (HTTP 200")) << page.err;
    EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
}

TEST_F(WinFetch, ReportsARefusalWithItsRetryAfter) {
    writeSettings("/busy");
    const Run busy = run();
    EXPECT_EQ(busy.exitCode, 3u) << busy.out << busy.err;
    EXPECT_TRUE(contains(busy.err, "refuses (HTTP 429), retry after 3600 s")) << busy.err;
    EXPECT_EQ(entriesOf(keps), std::set<std::string>{"Freq.dat"});
}

TEST_F(WinFetch, AnswersSlashQuestionAndRefusesUnknownOptions) {
    const Run help = run("/?");
    EXPECT_EQ(help.exitCode, 0u);
    EXPECT_EQ(help.out.rfind("Usage: zvufetch", 0), 0u) << help.out;
    const Run bogus = run("--bogus");
    EXPECT_EQ(bogus.exitCode, 64u);
    EXPECT_EQ(
        bogus.err,
        "zvufetch: unknown option '--bogus'\r\nTry 'zvufetch --help' for more information.\r\n");
}

} // namespace
} // namespace zvu::test
