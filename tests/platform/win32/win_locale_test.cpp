// Covers: platform/win32/locale_separators.cpp
// Locale separators on Win32: the regional settings, or the text between the first two
// fields of their pictures.
#include "platform/locale_separators.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace zvu::platform {
namespace {

// A quoted run counts as plain text without its quotes, so H' h 'mm gives " h ", and a doubled
// quote stands for one quote, so dd''MM gives "'". Fields that touch, as in HHmmss, a lone field
// and an empty picture all give an empty separator.
TEST(WinLocale, SeparatorOfAPictureIsTheTextBetweenItsFirstTwoFields) {
    const struct {
        const char* picture;
        const char* separator;
    } cases[] = {
        {"dd.MM.yyyy", "."}, {"M/d/yyyy", "/"},        {"yyyy-MM-dd", "-"}, {"d. M. yyyy", ". "},
        {"HH:mm:ss", ":"},   {"h:mm:ss tt", ":"},      {"H' h 'mm", " h "}, {"dd''MM", "'"},
        {"HHmmss", ""},      {"yyyy'年'M'月'd", "年"}, {"tt h:mm", " "},    {"", ""},
        {"dd", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(separatorOfPicture(c.picture), c.separator);
    }
}

TEST(WinLocale, SeparatorsAreTheRegionalSettings) {
    wchar_t date[16] = {};
    wchar_t time[16] = {};
    // The call returns the number of characters it wrote, or 0 on failure, so a result above 0
    // means the buffer can be used.
    ASSERT_GT(::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDATE, date, 16), 0);
    ASSERT_GT(::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, time, 16), 0);
    const LocaleSeparators separators = readLocaleSeparators();
    EXPECT_EQ(separators.date, std::string(date, date + wcslen(date)));
    EXPECT_EQ(separators.time, std::string(time, time + wcslen(time)));
    // Only a separator of exactly one byte is used; ". " has two, so dateOr gives back the '/'
    // passed in.
    EXPECT_EQ(separators.dateOr('/'), separators.date.size() == 1 ? separators.date[0] : '/');
}

} // namespace
} // namespace zvu::platform
