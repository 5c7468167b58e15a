// Covers: platform/win32/profile_file.cpp, settings/SettingsFile.cpp
// The settings file written by the Win32 writer: the same bytes as on Linux, replaced
// atomically under a lock file that goes with the last writer, line breaks refused.
#include "platform/detail/profile_store.h"
#include "platform/profile_file.h"
#include "settings/SettingsFile.h"
#include "settings/settings_names.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace zvu::platform {
namespace {

using test::readFile;
using test::TempConfig;

// The names are sorted because directory_iterator promises no order. Comparing the whole list with
// the one expected name shows that neither a lock file nor a temporary copy stayed behind.
std::vector<std::string> entriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WinProfile, FirstSaveOfTheSevenKeysThroughTheBareName) {
    TempConfig config;
    namespace s = settings;
    // Only the bare file name is given, yet the text must turn up at config.iniPath(). No file
    // exists yet, so the first write creates it, and sections and keys then appear in the order
    // they were first written.
    const settings::SettingsFile file(s::kFileName);
    file.WriteText(s::kSectionSettings, s::kKeyCommport, "2");
    file.WriteText(s::kSectionSettings, s::kKeyBaudrate, "9600");
    file.WriteFlag(s::kSectionSettings, s::kKeyRom, true);
    file.WriteFlag(s::kSectionOptions, s::kKeyKepler, true);
    file.WriteFlag(s::kSectionOptions, s::kKeyTime, false);
    file.WriteText(s::kSectionFile, s::kKeyLastFile, "orbs123n.ele");
    file.WriteText(s::kSectionFile, s::kKeyPathKepler, "C:\\Keps\\");
    EXPECT_EQ(readFile(config.iniPath()), "[Settings]\r\nCommport=2\r\nBaudrate=9600\r\nRom=1\r\n"
                                          "[Options]\r\nKepler=1\r\nTime=0\r\n"
                                          "[File]\r\nLastFile=orbs123n.ele\r\n"
                                          "PathKepler=C:\\Keps\\\r\n");
    EXPECT_EQ(file.ReadText(s::kSectionFile, s::kKeyPathKepler, ""), "C:\\Keps\\");
    EXPECT_EQ(entriesOf(config.configDir()), (std::vector<std::string>{"ZVU.INI"}));
}

TEST(WinProfile, ReplacesInPlaceAndKeepsEveryOtherByte) {
    TempConfig config;
    // The text mixes three kinds of line break, a name in another case, padding around the value
    // and a last line without a break, so a writer that tidied up what it read would fail the
    // comparison.
    config.writeIni("; kept\n[settings]\r\n  COMMPORT = 1 \r\n\r\nOther=x\r[File]\nLastFile=a");
    const ProfileFile file(config.iniPath());
    // Only the value changes: "  COMMPORT = 1 " becomes "  COMMPORT = 4", keeping the indent, the
    // key's own spelling and the space after the equals sign, while the blank after the old value
    // goes.
    ASSERT_TRUE(file.writeString("Settings", "Commport", "4"));
    // [File] is found although a lone \r comes before it. The last line has no break, so one is
    // added first; otherwise the new key would run on from LastFile=a.
    ASSERT_TRUE(file.writeString("File", "PathKepler", "D:\\"));
    EXPECT_EQ(readFile(config.iniPath()),
              "; kept\n[settings]\r\n  COMMPORT = 4\r\n\r\nOther=x\r[File]\nLastFile=a\r\n"
              "PathKepler=D:\\\r\n");
}

TEST(WinProfile, WriteThatChangesNothingLeavesTheFileUntouched) {
    TempConfig config;
    config.writeIni("[Settings]\nCommport=3\n");
    // The time is taken before the pause below, so a rewrite, even with the same bytes, would show
    // as a later time.
    const auto before = std::filesystem::last_write_time(config.iniPath());
    ::Sleep(20);
    ASSERT_TRUE(ProfileFile(config.iniPath()).writeString("settings", "commport", "3"));
    EXPECT_EQ(std::filesystem::last_write_time(config.iniPath()), before);
    EXPECT_EQ(readFile(config.iniPath()), "[Settings]\nCommport=3\n");
}

TEST(WinProfile, LineBreakOrNulIsRefusedAndChangesNothing) {
    TempConfig config;
    config.writeIni("[Settings]\r\nCommport=3\r\n");
    const ProfileFile file(config.iniPath());
    // The third string is given its length, as the constructor would otherwise stop at the NUL and
    // pass a harmless "a". Each string is tried as value, section and key.
    for (const std::string& bad :
         {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)}) {
        SystemError error;
        EXPECT_FALSE(file.writeString("Settings", "Commport", bad, &error));
        EXPECT_FALSE(file.writeString(bad, "Commport", "1", &error));
        EXPECT_FALSE(file.writeString("Settings", bad, "1", &error));
        EXPECT_EQ(error.code, ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(readFile(config.iniPath()), "[Settings]\r\nCommport=3\r\n");
}

TEST(WinProfile, FailsWithTheSystemsReasonWhenSomethingStandsInTheWay) {
    TempConfig config;
    // A directory now has the name of the settings file, so no file can be put in its place.
    std::filesystem::create_directories(config.iniPath());
    SystemError error;
    EXPECT_FALSE(ProfileFile(config.iniPath()).writeString("Settings", "Commport", "1", &error));
    EXPECT_EQ(error.code, ERROR_ACCESS_DENIED);
    EXPECT_FALSE(error.reason().empty());
    // System messages usually end in a line break, which must be cut off before the reason is
    // shown.
    EXPECT_NE(error.reason().back(), '\n');

    config.writeFile("file", "x");
    // The parent of this path is an ordinary file, so the directory for the settings can be
    // neither found nor created.
    const ProfileFile underFile(config.root() / "file" / "ZVU.INI");
    EXPECT_FALSE(underFile.writeString("Settings", "Commport", "1", &error));
}

// Renaming over a read-only file would replace it, attribute and all (Wine), or fail on it
// after a second of retries (Windows): it is refused at once and left as it was.
TEST(WinProfile, ReadOnlyFileIsRefusedAndKeepsItsAttribute) {
    TempConfig config;
    const std::string before = "[File]\r\nLastFile=orbs001n.ele\r\n";
    config.writeIni(before);
    ASSERT_TRUE(::SetFileAttributesW(config.iniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    const ProfileFile file(config.iniPath());
    // The second value is the one already stored: even a write that would change nothing is
    // refused on a read-only file.
    for (const char* value : {"orbs002n.ele", "orbs001n.ele"}) {
        SCOPED_TRACE(value);
        SystemError error;
        // The tick count is unsigned, so the difference below stays right even if the counter
        // wraps between the two readings.
        const DWORD started = ::GetTickCount();
        EXPECT_FALSE(file.writeString("File", "LastFile", value, &error));
        EXPECT_LT(::GetTickCount() - started, 500u) << "refused without waiting";
        EXPECT_EQ(error.code, ERROR_ACCESS_DENIED);
        EXPECT_EQ(readFile(config.iniPath()), before);
        EXPECT_NE(::GetFileAttributesW(config.iniPath().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    }
    EXPECT_EQ(entriesOf(config.configDir()), (std::vector<std::string>{"ZVU.INI"}));
    // At this level the refusal arrives as an exception instead of a false return.
    EXPECT_THROW(settings::SettingsFile(settings::kFileName)
                     .WriteText(settings::kSectionFile, settings::kKeyLastFile, "orbs003n.ele"),
                 settings::SettingsWriteError);

    ::SetFileAttributesW(config.iniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(file.writeString("File", "LastFile", "orbs002n.ele"));
}

// A dead writer's copy goes, and so does the lock file an earlier version left for good.
TEST(WinProfile, LeftoverCopyOfADeadWriterAndAFormerLockFileAreRemoved) {
    TempConfig config;
    config.writeIni("[Settings]\r\n");
    // Neither file belongs to the writer below, so it has to clear away what others left as well
    // as its own.
    config.writeFile("config/zvu/ZVU.INI.tmp.4242.0", "half");
    config.writeFile("config/zvu/ZVU.INI.lock", "");
    ASSERT_TRUE(ProfileFile(config.iniPath()).writeString("Settings", "Commport", "1"));
    EXPECT_EQ(entriesOf(config.configDir()), (std::vector<std::string>{"ZVU.INI"}));
}

// An editor may hold the file open for a moment without letting it be replaced: the write
// waits for it instead of failing.
TEST(WinProfile, WriteWaitsForAProgramThatHoldsTheFileBriefly) {
    TempConfig config;
    config.writeIni("[Settings]\r\nCommport=1\r\n");
    // Sharing is limited to reading, without FILE_SHARE_DELETE, so Windows refuses to replace the
    // file until this handle is closed.
    const HANDLE held = ::CreateFileW(config.iniPath().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        ::Sleep(300);
        ::CloseHandle(held);
    });
    SystemError error;
    // This check must not be a fatal one: returning before the join would destroy a running thread
    // object, which ends the program.
    EXPECT_TRUE(ProfileFile(config.iniPath()).writeString("Settings", "Commport", "2", &error))
        << error.message();
    release.join();
    EXPECT_EQ(readFile(config.iniPath()), "[Settings]\r\nCommport=2\r\n");
}

// Two writers at once never lose each other's keys, a reader holding the file open (with the
// sharing our own readers give) does not stop the replacement, and no lock file stays.
TEST(WinProfile, ConcurrentWritersKeepEveryKey) {
    TempConfig config;
    // One object serves all three threads. The file does not exist at first, so the two writers
    // also compete to create it.
    const ProfileFile file(config.iniPath());
    constexpr int kKeys = 40;
    // A write replaces the whole file, so reading the old text and putting the new one in place
    // must happen under one lock. If A and B both started from the same text, the later
    // replacement would drop the other's key.
    auto writer = [&](const char* section) {
        for (int i = 0; i < kKeys; ++i)
            EXPECT_TRUE(file.writeString(section, "Key" + std::to_string(i), std::to_string(i)));
    };
    // The values read are ignored; the loop only keeps opening the file while it is being
    // replaced.
    std::thread reader([&] {
        for (int i = 0; i < 200; ++i)
            (void)file.readString("A", "Key0", "");
    });
    std::thread a(writer, "A");
    std::thread b(writer, "B");
    a.join();
    b.join();
    reader.join();
    // The default "-" matches no expected value, so a lost key shows up as a mismatch. All 80 keys
    // are checked, 40 in each section.
    for (const char* section : {"A", "B"})
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(file.readString(section, "Key" + std::to_string(i), "-"), std::to_string(i));
    EXPECT_EQ(entriesOf(config.configDir()), (std::vector<std::string>{"ZVU.INI"}))
        << "the lock file goes with the last writer";
}

// The flush hooks capture nothing, so the path to read and the texts seen pass through these two
// variables. Both are set before the hook goes in.
std::vector<std::string> fileAtFlush;
std::filesystem::path flushedIni;

// A durable copy: no black-box test can see a flush that is left out, so the flush is watched.
TEST(WinProfile, CopyIsFlushedBeforeItReplacesTheFileAndAFailedFlushFailsTheWrite) {
    TempConfig config;
    config.writeIni("[S]\r\nk=1\r\n");
    flushedIni = config.iniPath();
    fileAtFlush.clear();
    // The hook stands in for the real flush and reads the settings file at that moment, which must
    // still hold the old text.
    setProfileFlushForTest([](int) {
        fileAtFlush.push_back(readFile(flushedIni));
        return true;
    });
    const ProfileFile profile(config.iniPath());
    // The result is only stored here and checked once the hook is gone, so a failed check cannot
    // leave the hook set for later tests.
    const bool written = profile.writeString("S", "k", "2");
    // The second hook sets the error code before returning false, and the writer must pass that
    // same code on to the caller.
    setProfileFlushForTest([](int) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return false;
    });
    SystemError error;
    const bool failed = !profile.writeString("S", "k", "3", &error);
    setProfileFlushForTest(nullptr);

    EXPECT_TRUE(written);
    // A single entry holding k=1 proves two things: the flush ran once, and it ran before the
    // replacement. A flush after it would have seen k=2.
    EXPECT_EQ(fileAtFlush, (std::vector<std::string>{"[S]\r\nk=1\r\n"}))
        << "one flush, before the copy took the file's place";
    EXPECT_TRUE(failed);
    EXPECT_EQ(error.code, ERROR_WRITE_FAULT);
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with "flush ".
    EXPECT_EQ(error.message().rfind("flush ", 0), 0u) << error.message();
    // The failed write of 3 leaves the earlier 2 in place, and its unfinished copy is removed too.
    EXPECT_EQ(readFile(config.iniPath()), "[S]\r\nk=2\r\n");
    EXPECT_EQ(entriesOf(config.configDir()), (std::vector<std::string>{"ZVU.INI"}));
}

} // namespace
} // namespace zvu::platform
