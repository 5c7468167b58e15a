// Covers: platform/locale_separators.cpp, platform/posix/locale_separators.cpp
#include "platform/locale_separators.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace zvu::platform {
namespace {

// Text before the first field is skipped and the first gap alone counts, so "Date %d|%m" gives
// "|". %F and %T count as the fields they stand for, which is why "%FT%T" gives "-". A doubled
// percent sign is text, not a field: "%d/%%" has no second field and gives nothing.
TEST(SeparatorOfFormat, TextBetweenTheFirstTwoFields) {
    const struct {
        const char* format;
        const char* separator;
    } cases[] = {
        {"%m/%d/%y", "/"},
        {"%d.%m.%Y", "."},
        {"%H:%M:%S", ":"},
        {"%Y-%m-%d", "-"},
        {"%D", "/"},
        {"%F", "-"},
        {"%T", ":"},
        {"%R", ":"},
        {"%r", ":"},
        {"%FT%T", "-"},
        {"%Ey/%Om/%Od", "/"},
        {"%-d.%-m.%Y", "."},
        {"%_H:%02M", ":"},
        {"%e. %B %Y", ". "},
        {"Date %d|%m", "|"},
        {"%d%%%m", "%"},
        {"%d%n%m", "\n"},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "\xe5\xb9\xb4"},
        {"%H%M", ""},
        {"%Y", ""},
        {"%d/%%", ""},
        {"%d/%", ""},
        {"", ""},
        {"no fields", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(separatorOfFormat(c.format), c.separator);
    }
}

// Two characters and none both lead to the caller's fallback.
TEST(LocaleSeparators, OnlyASingleCharacterIsUsed) {
    const LocaleSeparators separators{". ", ""};
    EXPECT_EQ(separators.dateOr('/'), '/');
    EXPECT_EQ(separators.timeOr(':'), ':');
    const LocaleSeparators single{".", "h"};
    EXPECT_EQ(single.dateOr('/'), '.');
    EXPECT_EQ(single.timeOr(':'), 'h');
}

TEST(LocaleSeparators, CLocaleGivesSlashAndColon) {
    std::optional<std::string> saved;
    // Copied into a string, because the later setenv may invalidate the pointer from getenv.
    if (const char* old = std::getenv("LC_ALL"))
        saved = old;
    ::setenv("LC_ALL", "C", 1);
    const LocaleSeparators separators = readLocaleSeparators();
    if (saved)
        ::setenv("LC_ALL", saved->c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    // Comes after LC_ALL is restored, because the empty name makes setlocale read the environment
    // again.
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(separators.date, "/");
    EXPECT_EQ(separators.time, ":");
}

} // namespace
} // namespace zvu::platform
