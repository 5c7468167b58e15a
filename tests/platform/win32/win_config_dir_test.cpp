// Covers: platform/win32/config_dir.cpp
// Where the settings live on Windows: %APPDATA%\zvu, taking over the file of an earlier
// installation the first time it is missing there.
#include "platform/config_dir.h"
#include "platform/profile_file.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zvu::platform {
namespace {

using test::readFile;
using test::TempConfig;

// A name of its own, so the prefix's real ZVU.INI is never touched.
constexpr const char* kName = "ZVUTEST.INI";

std::filesystem::path windowsDirectory() {
    wchar_t path[MAX_PATH] = {};
    ::GetWindowsDirectoryW(path, MAX_PATH);
    return path;
}

// A temporary %LOCALAPPDATA% and a file in the Windows directory, both removed afterwards.
class EarlierInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        char saved[MAX_PATH] = {};
        if (::GetEnvironmentVariableA("LOCALAPPDATA", saved, MAX_PATH) > 0)
            m_savedLocal = saved;
        ::SetEnvironmentVariableW(L"LOCALAPPDATA", (m_config.root() / "local").c_str());
    }
    void TearDown() override {
        ::SetEnvironmentVariableA("LOCALAPPDATA", m_savedLocal ? m_savedLocal->c_str() : nullptr);
        std::error_code ignored;
        std::filesystem::remove(windowsCopy(), ignored);
    }

    std::filesystem::path virtualStoreCopy() const {
        return m_config.root() / "local" / "VirtualStore" / windowsDirectory().relative_path() /
               kName;
    }
    static std::filesystem::path windowsCopy() { return windowsDirectory() / kName; }
    std::filesystem::path ours() const { return m_config.configDir() / kName; }

    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::FILE* file = _wfopen(path.c_str(), L"wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    TempConfig m_config;
    std::optional<std::string> m_savedLocal;
};

TEST_F(EarlierInstallation, SettingsLiveInTheUsersApplicationData) {
    EXPECT_EQ(configDirectory(), m_config.configDir());
    EXPECT_EQ(resolveProfilePath(kName), ours());
    EXPECT_FALSE(std::filesystem::exists(ours()));
}

TEST_F(EarlierInstallation, TakesOverTheVirtualStoreCopyFirstByteForByte) {
    const std::string store = "[Settings]\r\nCommport=3\n; odd \x1a line\r";
    write(virtualStoreCopy(), store);
    write(windowsCopy(), "[Settings]\r\nCommport=9\r\n");
    EXPECT_EQ(resolveProfilePath(kName), ours());
    EXPECT_EQ(readFile(ours()), store);
    EXPECT_EQ(readFile(virtualStoreCopy()), store);
}

TEST_F(EarlierInstallation, TakesOverTheWindowsDirectoryCopyAndLeavesItAlone) {
    const std::string old = "[Settings]\r\nCommport=9\r\n";
    write(windowsCopy(), old);
    ::SetFileAttributesW(windowsCopy().c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(resolveProfilePath(kName), ours());
    ::SetFileAttributesW(windowsCopy().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readFile(ours()), old);
    EXPECT_EQ(readFile(windowsCopy()), old);
    // The copy must stay writable even when the original was not.
    EXPECT_EQ(::GetFileAttributesW(ours().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_config.configDir()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(EarlierInstallation, AnExistingFileIsNeverReplaced) {
    write(ours(), "[Settings]\r\nCommport=1\r\n");
    write(windowsCopy(), "[Settings]\r\nCommport=9\r\n");
    EXPECT_EQ(resolveProfilePath(kName), ours());
    EXPECT_EQ(readFile(ours()), "[Settings]\r\nCommport=1\r\n");
}

// The settings file the racing save writes.
std::filesystem::path racedFile;

// zvuconf saves ZVU.INI while the updater's first read is taking the earlier file over: the
// save must stand, and the take-over's copy must go.
TEST_F(EarlierInstallation, SaveMadeDuringTheTakeOverIsNeverReplaced) {
    write(windowsCopy(), "[Settings]\r\nCommport=9\r\n");
    racedFile = ours();
    setTakeOverPauseForTest([] {
        // The take-over runs in its own thread; the save comes after it found no file. (A save
        // while its copy exists clears the copy away: the writer removes what looks left over.)
        std::thread save([] {
            EXPECT_FALSE(std::filesystem::exists(racedFile));
            EXPECT_TRUE(ProfileFile(racedFile).writeString("Settings", "Commport", "4"));
        });
        save.join();
    });
    std::filesystem::path resolved;
    std::thread takeOver([&] { resolved = resolveProfilePath(kName); });
    takeOver.join();
    setTakeOverPauseForTest(nullptr);
    EXPECT_EQ(resolved, ours());
    EXPECT_EQ(readFile(ours()), "[Settings]\r\nCommport=4\r\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_config.configDir()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ZVUTEST.INI"}));
}

} // namespace
} // namespace zvu::platform
