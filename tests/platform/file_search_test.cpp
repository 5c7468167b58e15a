// Covers: platform/posix/file_search.cpp, platform/file_search.cpp
#include "platform/file_search.h"
#include "tests/support/temp_config.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

namespace zvu::platform {
namespace {

using test::TempConfig;
using Names = std::vector<std::string>;

TEST(WildcardMatch, LettersIgnoreCaseQuestionIsOneStarIsAnyRun) {
    const struct {
        const char* mask;
        const char* name;
        bool matches;
    } cases[] = {
        {"orbs???n.ele", "orbs123n.ele", true},
        {"orbs???n.ele", "ORBS123N.ELE", true},
        {"orbs???n.ele", "Orbs1a3N.Ele", true},
        {"orbs???n.ele", "orbs12n.ele", false},
        {"orbs???n.ele", "orbs1234n.ele", false},
        {"orbs???n.ele", "orbs123n.eles", false},
        {"orbs???n.ele", "xorbs123n.ele", false},
        {"orbs???n.ele", "orbs...n.ele", true},
        {"orbs???n.ele", "orbs123m.ele", false},
        {"*", "", true},
        {"*", ".hidden", true},
        {"", "", true},
        {"", "a", false},
        {"?", "", false},
        {"*.ele", "orbs123n.ele", true},
        {"*.ele", "orbs123n.ele.bak", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*n.ele", "n.ele", true},
        {"*?", "", false},
        {"**x", "abx", true},
        {"freq.dat", "FREQ.DAT", true},
        {"\xe4", "\xc4", false}, // only ASCII letters fold
        {"[ab]", "a", false},    // no character classes
        {"[ab]", "[AB]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " vs " + c.name);
        EXPECT_EQ(wildcardMatch(c.mask, c.name), c.matches);
    }
}

class FileSearch : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return (m_dir.root() / name).string(); }

    TempConfig m_dir;
};

// Directories and dangling links are listed along with files, as bare names. The order is by byte:
// the dot first, capitals ahead of small letters, and orbs100n before orbs12n because 0 is below 2
// in the second digit.
TEST_F(FileSearch, ListsEveryKindOfEntrySortedByName) {
    m_dir.writeFile("orbs300n.ele", "");
    m_dir.writeFile("ORBS200N.ELE", "");
    m_dir.writeFile("orbs12n.ele", "");
    m_dir.writeFile(".hidden", "");
    m_dir.writeFile("Freq.dat", "");
    std::filesystem::create_directory(at("orbs100n.ele"));
    std::filesystem::create_symlink(at("nowhere"), at("orbs400n.ele"));
    EXPECT_EQ(listMatching(at("orbs???n.ele")),
              (Names{"ORBS200N.ELE", "orbs100n.ele", "orbs300n.ele", "orbs400n.ele"}));
    EXPECT_EQ(listMatching(at("*")), (Names{".hidden", "Freq.dat", "ORBS200N.ELE", "orbs100n.ele",
                                            "orbs12n.ele", "orbs300n.ele", "orbs400n.ele"}));
    EXPECT_EQ(listMatching(at("freq.DAT")), (Names{"Freq.dat"}));
    EXPECT_EQ(listMatching(at("*.txt")), Names{});
}

// A directory that cannot be listed gives an empty result and no exception, whether it is missing
// or a plain file stands in its place.
TEST_F(FileSearch, UnlistableDirectoryGivesNothing) {
    m_dir.writeFile("file", "");
    EXPECT_EQ(listMatching(at("missing/*")), Names{});
    EXPECT_EQ(listMatching(at("file/*")), Names{});
    // The element directory without its trailing separator lists nothing inside it.
    EXPECT_EQ(listMatching(m_dir.root().string() + "orbs???n.ele"), Names{});
}

TEST_F(FileSearch, PatternWithoutDirectoryListsTheCurrentOne) {
    m_dir.writeFile("orbs001n.ele", "");
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.root());
    EXPECT_EQ(listMatching("orbs???n.ele"), (Names{"orbs001n.ele"}));
    std::filesystem::current_path(saved);
}

// Runs with TZ set to zone and restores the previous one.
class ZoneGuard {
public:
    // tzset makes the C library take up the changed variable; setting TZ alone is not enough for
    // localtime_r, which need not read it again.
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_saved = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts the old value back or, where TZ was not set, removes it, then calls tzset so that later
    // tests get the former zone.
    ~ZoneGuard() {
        if (m_saved)
            ::setenv("TZ", m_saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<std::string> m_saved;
};

// timegm reads the fields as UTC whatever TZ says, where mktime would use the local zone. Years
// count from 1900 and months from 0, so December 2026 is 126 and 11.
std::time_t utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return ::timegm(&t);
}

// Packs the expected value: years since 1980 in the top seven bits, then month, day, hour, minute
// and half the seconds. For 2026-12-21 23:49:22 the date half is 46 << 9 | 12 << 5 | 21 = 0x5D95
// and the time half 23 << 11 | 49 << 5 | 11 = 0xBE2B.
std::uint32_t dos(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<std::uint32_t>(year - 1980) << 25 | static_cast<std::uint32_t>(month) << 21 |
           static_cast<std::uint32_t>(day) << 16 | static_cast<std::uint32_t>(hour) << 11 |
           static_cast<std::uint32_t>(minute) << 5 | static_cast<std::uint32_t>(second / 2);
}

// Sets access and modification time alike. A failed ASSERT leaves only this helper and not the
// calling test, though the test is still marked as failed.
void setModified(const std::string& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Seven bits hold 0 to 127, so the years run from 1980 to 2107; a time outside them gives no age
// instead of a wrapped one.
TEST_F(FileSearch, AgePacksTheUtcLastWriteTime) {
    const ZoneGuard zone("UTC");
    const auto file = m_dir.writeFile("orbs123n.ele", "").string();
    const struct {
        const char* what;
        std::time_t when;
        std::optional<std::uint32_t> age;
    } cases[] = {
        {"known time", utc(2026, 12, 21, 23, 49, 22), 0x5D95BE2Bu},
        {"odd seconds round down", utc(2026, 12, 21, 23, 49, 23), 0x5D95BE2Bu},
        {"first packable", utc(1980, 1, 1, 0, 0, 0), 0x00210000u},
        {"last packable", utc(2107, 12, 31, 23, 59, 59), dos(2107, 12, 31, 23, 59, 58)},
        {"1979", utc(1979, 12, 31, 23, 59, 59), std::nullopt},
        {"2108", utc(2108, 1, 1, 0, 0, 0), std::nullopt},
        {"1970", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setModified(file, c.when);
        EXPECT_EQ(fileAge(file), c.age);
    }
    // Ties the helper to the literal, so the cases that compare with dos() rest on a fixed number.
    EXPECT_EQ(dos(2026, 12, 21, 23, 49, 22), 0x5D95BE2Bu);
}

// 2044 is the first year whose offset, 64, reaches bit 31; 2050 gives 70. Read as a signed number
// such an age is negative, so ages have to be compared as unsigned.
TEST_F(FileSearch, AgeFrom2044OnHasTheTopBitSet) {
    const ZoneGuard zone("UTC");
    const auto file = m_dir.writeFile("orbs123n.ele", "").string();
    setModified(file, utc(2050, 6, 1, 12, 0, 0));
    const auto age = fileAge(file);
    ASSERT_TRUE(age);
    EXPECT_EQ(*age, dos(2050, 6, 1, 12, 0, 0));
    EXPECT_LT(static_cast<std::int32_t>(*age), 0);
}

TEST_F(FileSearch, AgeIsInUtcWhateverTheZone) {
    const ZoneGuard zone("EST5"); // five hours behind UTC, no summer time
    const auto file = m_dir.writeFile("orbs123n.ele", "").string();
    // In local time it is 21:49 on the day before, so a local conversion would get both the hour
    // and the day wrong.
    setModified(file, utc(2026, 12, 21, 2, 49, 22));
    EXPECT_EQ(fileAge(file), dos(2026, 12, 21, 2, 49, 22));
    // UTC decides the range: 1980-01-01 03:00 UTC is 1979 in local time, still packable.
    setModified(file, utc(1980, 1, 1, 3, 0, 0));
    EXPECT_EQ(fileAge(file), dos(1980, 1, 1, 3, 0, 0));
}

// On the night the clocks go back in Berlin (03:00 CEST becomes 02:00 CET at 01:00 UTC), a
// file written at 01:10 UTC reads 02:10 local, before the 02:59 local of one written at
// 00:59 UTC: only UTC puts the later file last.
TEST_F(FileSearch, NewestIsTheLastWrittenAcrossTheNightTheClocksGoBack) {
    const ZoneGuard zone("Europe/Berlin");
    std::tm local{};
    const std::time_t early = utc(2026, 10, 25, 0, 59, 0);
    ::localtime_r(&early, &local);
    // 00:59 UTC is 02:59 in summer time; without the zone's data the hour would not come out as 2,
    // and the test would prove nothing.
    ASSERT_EQ(local.tm_hour, 2) << "the zone's rules (tzdata) are missing";
    setModified(m_dir.writeFile("orbs297n.ele", "").string(), utc(2026, 10, 25, 0, 59, 0));
    setModified(m_dir.writeFile("orbs298n.ele", "").string(), utc(2026, 10, 25, 1, 10, 0));
    EXPECT_EQ(newestMatching(m_dir.root().string() + "/", "orbs???n.ele"), "orbs298n.ele");
}

TEST_F(FileSearch, AgeOfDirectoryOrMissingEntryIsEmpty) {
    const ZoneGuard zone("UTC");
    std::filesystem::create_directory(at("orbs100n.ele"));
    // The directory gets a time that could be packed, so the empty age must come from its kind and
    // not from its date.
    setModified(at("orbs100n.ele"), utc(2026, 1, 1, 0, 0, 0));
    EXPECT_EQ(fileAge(at("orbs100n.ele")), std::nullopt);
    EXPECT_EQ(fileAge(at("orbs999n.ele")), std::nullopt);
    EXPECT_EQ(fileAge(at("missing/orbs999n.ele")), std::nullopt);
}

// The age is the target's: target.ele alone is given the 2026 time, and the link reports it under
// either spelling. A link to nowhere has no age.
TEST_F(FileSearch, AgeFollowsLinksAndCase) {
    const ZoneGuard zone("UTC");
    const auto target = m_dir.writeFile("target.ele", "").string();
    setModified(target, utc(2026, 3, 4, 5, 6, 8));
    std::filesystem::create_symlink(target, at("orbs123n.ele"));
    EXPECT_EQ(fileAge(at("orbs123n.ele")), dos(2026, 3, 4, 5, 6, 8));
    EXPECT_EQ(fileAge(at("ORBS123N.ELE")), dos(2026, 3, 4, 5, 6, 8));
    std::filesystem::create_symlink(at("nowhere"), at("orbs456n.ele"));
    EXPECT_EQ(fileAge(at("orbs456n.ele")), std::nullopt);
}

} // namespace
} // namespace zvu::platform
