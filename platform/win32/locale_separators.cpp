#include "platform/locale_separators.h"

#include <windows.h>

#include <optional>

namespace zvu::platform {

namespace {

// One locale setting in the ANSI code page, as the programs' texts are; none when it cannot
// be read.
std::optional<std::string> localeText(LCTYPE type) {
    wchar_t wide[128] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide, 128);
    if (length <= 0)
        return std::nullopt;
    char narrow[256] = {};
    const int bytes =
        ::WideCharToMultiByte(CP_ACP, 0, wide, length - 1, narrow, sizeof narrow, nullptr, nullptr);
    if (bytes < 0 || (bytes == 0 && length > 1))
        return std::nullopt;
    return std::string(narrow, static_cast<std::size_t>(bytes));
}

// The separator setting itself, else the one its pattern shows.
std::string separator(LCTYPE setting, LCTYPE pattern) {
    if (const auto text = localeText(setting))
        return *text;
    if (const auto text = localeText(pattern))
        return separatorOfPicture(*text);
    return {};
}

} // namespace

// The user's regional settings: what Windows users set and what the settings-change notice
// is about, as the environment's locale is on POSIX.
LocaleSeparators readLocaleSeparators() {
    LocaleSeparators separators;
    separators.date = separator(LOCALE_SDATE, LOCALE_SSHORTDATE);
    separators.time = separator(LOCALE_STIME, LOCALE_STIMEFORMAT);
    return separators;
}

} // namespace zvu::platform
