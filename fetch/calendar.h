#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace zvu::fetch {

// Seconds since 1970-01-01 00:00 of a UTC date and time (proleptic Gregorian calendar).
std::int64_t secondsSinceEpoch(const platform::DateTime& utc);

// 28 to 31; the month is 1..12.
int daysInMonth(int year, int month);

bool isLeapYear(int year);

// 1 for January 1st, up to 366 on the last day of a leap year.
int dayOfYear(const platform::DateTime& date);

} // namespace zvu::fetch
