#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zvu::platform {

// The date and time separators of the system's default locale.
struct LocaleSeparators {
    std::string date; // may be empty or longer than one character
    std::string time;

    // The separator to use: the locale's when it is exactly one character, else fallback.
    char dateOr(char fallback) const { return date.size() == 1 ? date[0] : fallback; }
    char timeOr(char fallback) const { return time.size() == 1 ? time[0] : fallback; }
};

// The text between the first two conversion fields of an strftime format ("%d.%m.%Y" -> ".").
std::string separatorOfFormat(std::string_view format);

// The text between the first two fields of a Windows date or time picture ("dd.MM.yyyy" -> ".",
// "h:mm:ss tt" -> ":"); quoted text counts as text.
std::string separatorOfPicture(std::string_view picture);

// POSIX: nl_langinfo(D_FMT) and nl_langinfo(T_FMT) after setlocale(LC_ALL, "").
// Windows: the user's regional settings (GetLocaleInfoEx).
LocaleSeparators readLocaleSeparators();

} // namespace zvu::platform
