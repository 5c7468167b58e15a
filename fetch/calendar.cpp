/*
 * Turns calendar dates into counts of days and seconds by integer arithmetic alone, so no time
 * zone or library state enters the results.
 */
#include "fetch/calendar.h"

namespace zvu::fetch {

namespace {

// Days from 1970-01-01 to the date (Howard Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // The year is counted from March, which puts the leap day at its very end; January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so 399 is taken off negative years to round down: year -1
    // falls in era -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYearFromMarch =
        (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra =
        yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYearFromMarch;
    // 1970-01-01 becomes year 1969, era 4, day 135080 of it: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int64_t secondsSinceEpoch(const platform::DateTime& utc) {
    return daysFromCivil(utc.year, utc.month, utc.day) * 86400 + utc.hour * 3600 + utc.minute * 60 +
           utc.second;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

int dayOfYear(const platform::DateTime& date) {
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // The month indexes the table, so one outside 1..12 is read as January. March 1st 2024 gives
    // 59 + 1 + 1 = 61.
    const int month = date.month >= 1 && date.month <= 12 ? date.month : 1;
    return kDaysBefore[month - 1] + date.day + (month > 2 && isLeapYear(date.year) ? 1 : 0);
}

} // namespace zvu::fetch
