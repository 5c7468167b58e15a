/*
 * Derives the date and time separators from the current locale's formats.
 */
#include "platform/locale_separators.h"

#include <langinfo.h>

#include <clocale>

namespace zvu::platform {

LocaleSeparators readLocaleSeparators() {
    // nl_langinfo reads the process-wide locale, so this comes first.
    std::setlocale(LC_ALL, "");
    LocaleSeparators separators;
    separators.date = separatorOfFormat(::nl_langinfo(D_FMT));
    separators.time = separatorOfFormat(::nl_langinfo(T_FMT));
    return separators;
}

} // namespace zvu::platform
