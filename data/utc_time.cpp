// UTC calendar arithmetic: days since 1970 to a Gregorian date, counted in 400-year cycles of
// 146097 days from 0000-03-01, so that a leap day falls at the end of each cycle's year.
#include "utc_time.h"

#include <stdio.h>

namespace {

const int64_t MS_PER_DAY = 86400000;
// Days from 0000-03-01 to 1970-01-01.
const int64_t DAYS_BEFORE_1970 = 719468;

int64_t FloorDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

}  // namespace

UtcTime UtcTimeOf(int64_t milliseconds)
{
    int64_t days = FloorDivide(milliseconds, MS_PER_DAY);
    int64_t inDay = milliseconds - days * MS_PER_DAY;
    int64_t fromMarch0 = days + DAYS_BEFORE_1970;
    int64_t cycle = FloorDivide(fromMarch0, 146097);
    int64_t dayOfCycle = fromMarch0 - cycle * 146097;  // 0 to 146096
    int64_t yearOfCycle = (dayOfCycle - dayOfCycle / 1460 + dayOfCycle / 36524 - dayOfCycle / 146096) / 365;
    int64_t dayOfYear = dayOfCycle - (365 * yearOfCycle + yearOfCycle / 4 - yearOfCycle / 100);  // from March 1
    int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    UtcTime time;
    time.day = (int)(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    time.month = (int)(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    time.year = (int)(yearOfCycle + cycle * 400 + (time.month <= 2 ? 1 : 0));
    time.hour = (int)(inDay / 3600000);
    time.minute = (int)(inDay / 60000 % 60);
    time.second = (int)(inDay / 1000 % 60);
    time.millisecond = (int)(inDay % 1000);
    return time;
}

std::string IsoUtcText(int64_t milliseconds)
{
    UtcTime t = UtcTimeOf(milliseconds);
    char text[40];
    snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour, t.minute,
             t.second, t.millisecond);
    return text;
}

std::string UtcStamp(int64_t milliseconds)
{
    UtcTime t = UtcTimeOf(milliseconds);
    char text[32];
    snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

std::string UtcDay(int64_t milliseconds)
{
    UtcTime t = UtcTimeOf(milliseconds);
    char text[24];
    snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}
