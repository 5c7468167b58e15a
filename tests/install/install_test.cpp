// Covers: the install rules of the CMake files, data/, cmake/Packaging.cmake
// `cmake --install` of this build into a temporary prefix: the programs, their icons, the
// desktop entries and software-centre metadata, the manual pages and the scheduling files,
// each where a desktop, man(1) and systemd look for it, naming the installed paths. The
// element fetcher, a command without a window, comes along when it is built.
#include "tests/support/emulator.h"
#include "version.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The programs with a window: each has a menu entry and icons.
const std::array<std::string, 2> kPrograms{"zvupdate", "zvuconf"};
// Every installed command, each with its manual page: the programs and the console
// program zvufetch, which has no menu entry or icon.
std::vector<std::string> commands() {
    std::vector<std::string> all(kPrograms.begin(), kPrograms.end());
    all.push_back("zvufetch");
    return all;
}
const std::string kAppIdPrefix = "org.zvu.";
const std::array<int, 8> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

struct Result {
    int status = -1;
    std::string output; // standard output and standard error together
};

// Runs a shell command; its standard output and standard error come back together.
Result run(const std::string& command) {
    Result result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool haveCommand(const std::string& name) {
    return run("command -v " + name + " >/dev/null").status == 0;
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The keys of a desktop entry's main group.
std::map<std::string, std::string> desktopKeys(const fs::path& path) {
    std::map<std::string, std::string> keys;
    std::istringstream in(readText(path));
    for (std::string line; std::getline(in, line);)
        if (const auto equals = line.find('='); equals != std::string::npos && line[0] != '#')
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    return keys;
}

// One install for the whole suite; every test looks at it.
class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "zvu-install-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        s_prefix = new fs::path(pattern);
        s_install = new Result(run(quoted(CMAKE_COMMAND_PATH) + " --install " +
                                   quoted(ZVU_BUILD_DIR) + " --prefix " + quoted(*s_prefix)));
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(*s_prefix, ignored);
        delete s_prefix;
        delete s_install;
    }
    void SetUp() override { ASSERT_EQ(s_install->status, 0) << s_install->output; }

    static const fs::path& prefix() { return *s_prefix; }
    static fs::path share() { return *s_prefix / "share"; }
    static fs::path doc() { return share() / "doc" / "zvu"; }
    static fs::path examples() { return doc() / "examples"; }
    static fs::path userUnits() { return *s_prefix / "lib" / "systemd" / "user"; }
    static fs::path desktopEntry(const std::string& program) {
        return share() / "applications" / (kAppIdPrefix + program + ".desktop");
    }

private:
    static fs::path* s_prefix;
    static Result* s_install;
};
fs::path* Install::s_prefix = nullptr;
Result* Install::s_install = nullptr;

TEST_F(Install, PutsEveryFileInItsPlace) {
    std::vector<fs::path> expected;
    for (const std::string& command : commands()) {
        expected.push_back(prefix() / "bin" / command);
        expected.push_back(share() / "man" / "man1" / (command + ".1.gz"));
    }
    for (const std::string& program : kPrograms) {
        expected.push_back(desktopEntry(program));
        expected.push_back(share() / "icons/hicolor/scalable/apps" / (program + ".svg"));
        for (int size : kIconSizes)
            expected.push_back(share() / "icons/hicolor" /
                               (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                               (program + ".png"));
    }
    expected.push_back(userUnits() / "zvupdate.service");
    expected.push_back(userUnits() / "zvupdate.timer");
    expected.push_back(examples() / "zvupdate.crontab");
    expected.push_back(doc() / "README.md");
    expected.push_back(doc() / "copyright");
    expected.push_back(share() / "metainfo" / (kAppIdPrefix + "zvuconf.metainfo.xml"));
    for (const fs::path& path : expected) {
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(fs::is_regular_file(path));
        EXPECT_GT(fs::file_size(path), 0u);
    }
    for (const std::string& command : commands())
        EXPECT_EQ(access((prefix() / "bin" / command).c_str(), X_OK), 0) << command;
    // The simulated box is for trying and testing: only on request.
    std::vector<std::string> installed;
    for (const auto& entry : fs::directory_iterator(prefix() / "bin"))
        installed.push_back(entry.path().filename().string());
    EXPECT_EQ(installed.size(), commands().size()) << ::testing::PrintToString(installed);
    std::vector<std::string> pages;
    for (const auto& entry : fs::directory_iterator(share() / "man" / "man1"))
        pages.push_back(entry.path().filename().string());
    EXPECT_EQ(pages.size(), commands().size()) << ::testing::PrintToString(pages);
}

TEST_F(Install, ProgramsCarryNoRunpath) {
    if (!haveCommand("readelf"))
        GTEST_SKIP() << "readelf is not installed";
    for (const std::string& command : commands()) {
        const Result dynamic = run("readelf -d " + quoted(prefix() / "bin" / command));
        ASSERT_EQ(dynamic.status, 0) << dynamic.output;
        EXPECT_EQ(dynamic.output.find("PATH)"), std::string::npos) << command << dynamic.output;
    }
}

// zvufetch loads its HTTP client (libcurl) from a module when it first asks a source: the
// module is installed once, without a RUNPATH, where the installed program finds it.
TEST_F(Install, TheFetcherFindsItsHttpModuleWhereItIsInstalled) {
    std::vector<fs::path> modules;
    for (const auto& entry : fs::recursive_directory_iterator(prefix() / "lib"))
        if (entry.path().filename() == "zvufetch-http.so")
            modules.push_back(entry.path());
    ASSERT_EQ(modules.size(), 1u) << ::testing::PrintToString(modules);
    EXPECT_EQ(modules[0].parent_path().filename(), "zvu");
    if (haveCommand("readelf")) {
        const Result dynamic = run("readelf -d " + quoted(modules[0]));
        EXPECT_EQ(dynamic.output.find("PATH)"), std::string::npos) << dynamic.output;
    }

    // Nothing listens on port 1: the transfer itself fails, so the module was loaded.
    const fs::path home = prefix() / "fetch-home";
    fs::create_directories(home / "config" / "zvu");
    fs::create_directories(home / "keps");
    std::ofstream(home / "config" / "zvu" / "ZVU.INI", std::ios::binary)
        << "[File]\r\nPathKepler=" << (home / "keps").string() << "/\r\n";
    // A cross-built tree runs the installed program under the tests' emulator.
    std::string fetcher;
    for (const std::string& word : zvu::test::emulated({(prefix() / "bin" / "zvufetch").string()}))
        fetcher += " " + quoted(fs::path(word));
    const Result fetch = run("env XDG_CONFIG_HOME=" + quoted(home / "config") +
                             " XDG_CACHE_HOME=" + quoted(home / "cache") + fetcher +
                             " --source http://127.0.0.1:1/none.txt");
    EXPECT_EQ(fetch.status, 3) << fetch.output;
    EXPECT_NE(fetch.output.find("http://127.0.0.1:1/none.txt: connection refused"),
              std::string::npos)
        << fetch.output;
}

TEST_F(Install, MetainfoValidatesAndNamesTheDialogsDesktopEntry) {
    const fs::path metainfo = share() / "metainfo" / (kAppIdPrefix + "zvuconf.metainfo.xml");
    const std::string text = readText(metainfo);
    // Software centres find the entry by the component's id.
    const std::string id = kAppIdPrefix + "zvuconf";
    EXPECT_NE(text.find("<id>" + id + "</id>"), std::string::npos) << text;
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"),
              std::string::npos)
        << text;
    EXPECT_TRUE(fs::is_regular_file(share() / "applications" / (id + ".desktop")));
    EXPECT_NE(text.find("<release version=\"" ZVU_VERSION "\""), std::string::npos) << text;

    if (!haveCommand("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed";
    const Result validated = run("appstreamcli validate --no-net " + quoted(metainfo));
    EXPECT_EQ(validated.status, 0) << validated.output;
}

TEST_F(Install, PngIconsHaveTheSizeOfTheirFolder) {
    for (const std::string& program : kPrograms)
        for (int size : kIconSizes) {
            const std::string folder = std::to_string(size) + "x" + std::to_string(size);
            SCOPED_TRACE(program + " " + folder);
            const std::string png =
                readText(share() / "icons/hicolor" / folder / "apps" / (program + ".png"));
            ASSERT_GE(png.size(), 24u);
            ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
            const auto bigEndian = [&](std::size_t at) {
                std::uint32_t value = 0;
                for (std::size_t i = 0; i < 4; ++i)
                    value = value << 8 | static_cast<unsigned char>(png[at + i]);
                return value;
            };
            EXPECT_EQ(bigEndian(16), static_cast<std::uint32_t>(size)); // IHDR width
            EXPECT_EQ(bigEndian(20), static_cast<std::uint32_t>(size)); // IHDR height
        }
}

TEST_F(Install, DesktopEntriesValidateAndNameTheInstalledProgramAndIcon) {
    for (const std::string& program : kPrograms) {
        SCOPED_TRACE(program);
        const fs::path entry = desktopEntry(program);
        // Clean: no errors, and no warnings or hints either.
        const Result validated = run("desktop-file-validate " + quoted(entry));
        EXPECT_EQ(validated.status, 0) << validated.output;
        EXPECT_EQ(validated.output, "");

        const auto keys = desktopKeys(entry);
        EXPECT_EQ(keys.at("Exec"), (prefix() / "bin" / program).string());
        EXPECT_EQ(keys.at("Icon"), program);
    }
    // The updater is a scheduled job, kept out of the menus; the dialog is in them.
    const auto updater = desktopKeys(desktopEntry("zvupdate"));
    ASSERT_EQ(updater.count("NoDisplay"), 1u);
    EXPECT_EQ(updater.at("NoDisplay"), "true");
    EXPECT_EQ(desktopKeys(desktopEntry("zvuconf")).count("NoDisplay"), 0u);
}

TEST_F(Install, ManPagesRenderWithoutWarnings) {
    if (!haveCommand("man"))
        GTEST_SKIP() << "man is not installed";
    for (const std::string& program : commands()) {
        SCOPED_TRACE(program);
        const fs::path page = share() / "man" / "man1" / (program + ".1.gz");
        // Only what man and groff complain about: the page itself goes nowhere.
        const Result shown =
            run("{ MANWIDTH=80 man --warnings -l " + quoted(page) + " >/dev/null; }");
        EXPECT_EQ(shown.status, 0) << shown.output;
        EXPECT_EQ(shown.output, "");
        std::string title = program + "(1)";
        for (char& c : title)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const Result text = run("MANWIDTH=80 man -l " + quoted(page));
        EXPECT_EQ(text.output.rfind(title, 0), 0u) << text.output;
        const std::string synopsis = "\nSYNOPSIS\n       " + program;
        const auto at = text.output.find(synopsis);
        ASSERT_NE(at, std::string::npos) << text.output;
        EXPECT_NE(std::string(" \n").find(text.output[at + synopsis.size()]), std::string::npos)
            << text.output;
    }
}

// The lines of a unit that start with one of the keys, in their order.
std::vector<std::string> unitLines(const std::string& unit, const std::vector<std::string>& keys) {
    std::vector<std::string> lines;
    std::istringstream in(unit);
    for (std::string line; std::getline(in, line);)
        for (const std::string& key : keys)
            if (line.rfind(key + "=", 0) == 0)
                lines.push_back(line);
    return lines;
}

TEST_F(Install, DailyRunsFetchFirstAndThenRunTheUpdaterUnattendedWhateverTheFetchGave) {
    const std::string fetcher = (prefix() / "bin" / "zvufetch").string();
    const std::string updater = (prefix() / "bin" / "zvupdate").string();
    // "-": a fetch that fails is noted in the journal and the pass goes on.
    const std::string service = readText(userUnits() / "zvupdate.service");
    EXPECT_EQ(unitLines(service, {"ExecStartPre", "ExecStart", "ExecStartPost", "Type"}),
              (std::vector<std::string>{"Type=oneshot", "ExecStartPre=-" + fetcher,
                                        "ExecStart=" + updater + " --unattended"}))
        << service;
    // The limit zvufetch names when an upload would not fit (its own tests check that).
    EXPECT_EQ(unitLines(service, {"TimeoutStartSec"}),
              std::vector<std::string>{"TimeoutStartSec=" + std::to_string(ZVU_DAILY_PASS_MINUTES) +
                                       "min"})
        << service;
    // Each computer at a time of its own, so the installations do not all reach the public
    // source in the same second; a day missed is still made up.
    const std::string timer = readText(userUnits() / "zvupdate.timer");
    EXPECT_EQ(unitLines(timer, {"OnCalendar", "WantedBy", "RandomizedDelaySec", "FixedRandomDelay",
                                "Persistent"}),
              (std::vector<std::string>{"OnCalendar=*-*-* 03:00:00", "RandomizedDelaySec=1h",
                                        "FixedRandomDelay=true", "Persistent=true",
                                        "WantedBy=timers.target"}))
        << timer;

    // The crontab's one entry: five time fields, the fetcher, then after ";" (not "&&") the
    // updater unattended.
    std::istringstream crontab(readText(examples() / "zvupdate.crontab"));
    std::vector<std::string> entries;
    for (std::string line; std::getline(crontab, line);)
        if (!line.empty() && line[0] != '#')
            entries.push_back(line);
    ASSERT_EQ(entries.size(), 1u);
    std::istringstream fields(entries[0]);
    std::vector<std::string> words;
    for (std::string word; fields >> word;)
        words.push_back(word);
    ASSERT_GE(words.size(), 6u) << entries[0];
    EXPECT_NE(words[0], "0") << "not on the hour, with every other installation";
    EXPECT_EQ(words[5], fetcher) << entries[0];
    const auto updaterAt = entries[0].find("; " + updater + " --unattended");
    EXPECT_NE(updaterAt, std::string::npos) << entries[0];
    EXPECT_EQ(entries[0].find("&&"), std::string::npos) << entries[0];

    if (!haveCommand("systemd-analyze"))
        GTEST_SKIP() << "systemd-analyze is not installed";
    // It also finds every program a unit names that must exist (zvupdate; the fetcher's "-"
    // makes a missing one no error, as at run time).
    const Result verified =
        run("systemd-analyze verify --man=no " + quoted(userUnits() / "zvupdate.service") + " " +
            quoted(userUnits() / "zvupdate.timer"));
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_EQ(verified.output, "");
}

TEST_F(Install, InstalledTextsHoldNoUnfilledPlaceholder) {
    for (const auto& entry : fs::recursive_directory_iterator(prefix())) {
        if (!entry.is_regular_file() || entry.path().extension() == ".png" ||
            entry.path().parent_path() == prefix() / "bin")
            continue;
        const std::string text = entry.path().extension() == ".gz"
                                     ? run("gzip -dc " + quoted(entry.path())).output
                                     : readText(entry.path());
        for (const char* placeholder : {"@ZVU_", "@PROJECT_"})
            EXPECT_EQ(text.find(placeholder), std::string::npos)
                << entry.path() << " holds " << placeholder;
    }
}

} // namespace
