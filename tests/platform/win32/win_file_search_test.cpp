// Covers: platform/win32/file_search.cpp, platform/win32/file_names.cpp, platform/file_search.cpp
// File search and age on Win32: the wildcard as the programs mean it, sorted by name, and
// the last-write time packed as a DOS date-time.
#include "platform/file_names.h"
#include "platform/file_search.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvu::platform {
namespace {

using test::TempConfig;
using Names = std::vector<std::string>;

// The listing goes by the whole long name, treats upper and lower case alike, and hands back bare
// names without their directory.
TEST(WinFileSearch, ListsMatchingNamesSortedWithoutRegardToCase) {
    TempConfig dir;
    // Each ? stands for exactly one character: orbs12n has two where three are asked for,
    // orbs1234n has four, and orbs999n.ele1 runs on past the extension.
    for (const char* name : {"orbs300n.ele", "ORBS100N.ELE", "orbs200n.ele", "orbs1234n.ele",
                             "orbs12n.ele", "orbs999n.ele1", "Freq.dat"})
        dir.writeFile(name, "x");
    // A directory whose name matches is listed like a file, so a caller that needs a file has to
    // check for itself.
    std::filesystem::create_directory(dir.root() / "orbs400n.ele");
    const std::string root = dir.root().string();
    // Long names that only an 8.3 alias would match stay out.
    EXPECT_EQ(listMatching(root + "\\orbs???n.ele"),
              (Names{"ORBS100N.ELE", "orbs200n.ele", "orbs300n.ele", "orbs400n.ele"}));
    // The result carries the spelling on disk, not that of the pattern.
    EXPECT_EQ(listMatching(root + "/freq.DAT"), (Names{"Freq.dat"}));
    // A missing directory gives an empty list, the same as no match.
    EXPECT_EQ(listMatching(root + "\\missing\\*.ele"), Names{});
}

TEST(WinFileSearch, NamesSplitAtEitherSlash) {
    const struct {
        const char* name;
        const char* directory;
        const char* prefix;
        const char* base;
    } cases[] = {
        {"C:\\keps\\orbs???n.ele", "C:\\keps", "C:\\keps\\", "orbs???n.ele"},
        {"C:/keps/x", "C:/keps", "C:/keps/", "x"},
        {"C:\\x", "C:\\", "C:\\", "x"},
        {"C:x", "C:", "C:", "x"},
        {"\\x", "\\", "\\", "x"},
        {"x", ".", "", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NameParts parts = splitName(c.name);
        EXPECT_EQ(parts.directory, c.directory);
        EXPECT_EQ(parts.prefix, c.prefix);
        EXPECT_EQ(parts.base, c.base);
    }
}

// A fatal assertion here returns from this helper alone; the calling test runs on with the old
// time on the file.
void setWriteTime(const std::filesystem::path& path, const SYSTEMTIME& utc) {
    FILETIME time{};
    ASSERT_TRUE(::SystemTimeToFileTime(&utc, &time));
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The null pointers leave the creation and last-access times as they are.
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &time));
    ::CloseHandle(file);
}

SYSTEMTIME utcTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME utc{};
    utc.wYear = year;
    utc.wMonth = month;
    utc.wDay = day;
    utc.wHour = hour;
    utc.wMinute = minute;
    utc.wSecond = second;
    return utc;
}

// The test runs in Berlin's zone (CMakeLists.txt), where UTC and local time differ.
TEST(WinFileSearch, AgePacksTheUtcLastWriteTime) {
    TempConfig dir;
    const auto path = dir.writeFile("orbs123n.ele", "x");
    // From the top bit down: year since 1980, month, day, hour, minute, seconds halved. So 2026
    // packs as 46 and 9 seconds as 4. Seven bits of year end at 127, which is 2107. The 1979 case
    // is already 00:30 on 1 January 1980 in Berlin, so packing local time would wrongly give it an
    // age.
    const struct {
        WORD year, month, day, hour, minute, second;
        std::optional<std::uint32_t> age;
    } cases[] = {
        {2026, 12, 22, 14, 5, 9,
         (46u << 25) | (12u << 21) | (22u << 16) | (14u << 11) | (5u << 5) | 4u},
        {1980, 1, 1, 0, 0, 0, (1u << 21) | (1u << 16)},
        {2107, 12, 31, 23, 59, 59,
         (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u},
        {1979, 12, 31, 23, 30, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        setWriteTime(path, utcTime(c.year, c.month, c.day, c.hour, c.minute, c.second));
        EXPECT_EQ(fileAge(path.string()), c.age);
        EXPECT_EQ(fileAge((dir.root() / "ORBS123N.ELE").string()), c.age);
    }
    // A folder has no age and does not count as an existing file, although the search lists it.
    std::filesystem::create_directory(dir.root() / "folder");
    EXPECT_EQ(fileAge((dir.root() / "folder").string()), std::nullopt);
    EXPECT_EQ(fileAge((dir.root() / "missing.ele").string()), std::nullopt);
    EXPECT_TRUE(fileExists((dir.root() / "Orbs123N.ele").string()));
    EXPECT_FALSE(fileExists((dir.root() / "folder").string()));
}

// The night the clocks go back in Berlin (03:00 CEST becomes 02:00 CET at 01:00 UTC): a file
// written at 01:10 UTC reads 02:10 local, before the 02:59 local of one written at 00:59 UTC.
TEST(WinFileSearch, NewestIsTheLastWrittenAcrossTheNightTheClocksGoBack) {
    SYSTEMTIME local{};
    const SYSTEMTIME early = utcTime(2026, 10, 25, 0, 59, 0);
    // The null zone means the system's current one; 00:59 UTC is 02:59 in Berlin's summer time,
    // and in another zone the test could pass without proving anything.
    ASSERT_TRUE(::SystemTimeToTzSpecificLocalTime(nullptr, &early, &local));
    ASSERT_EQ(local.wHour, 2) << "not in Berlin's zone: TZ=Europe/Berlin is set by the build";
    TempConfig dir;
    setWriteTime(dir.writeFile("orbs297n.ele", "x"), early);
    setWriteTime(dir.writeFile("orbs298n.ele", "x"), utcTime(2026, 10, 25, 1, 10, 0));
    // The directory is passed with its trailing slash, and the answer is the bare name.
    EXPECT_EQ(newestMatching(dir.root().string() + "\\", "orbs???n.ele"), "orbs298n.ele");
}

} // namespace
} // namespace zvu::platform
