// Times in UTC as the dump files and download records write them, from a count of milliseconds
// since 1970-01-01 00:00:00 UTC, the same on every system (no time zone, no C runtime table).
#ifndef ZELKORVA_UTC_TIME_H
#define ZELKORVA_UTC_TIME_H

#include <stdint.h>

#include <string>

struct UtcTime {
    int year, month, day;  // month and day from 1
    int hour, minute, second, millisecond;
};

// The calendar time of a moment; moments before 1970 count back.
UtcTime UtcTimeOf(int64_t milliseconds);

// "2027-01-02T01:30:00.123Z": ISO 8601 with milliseconds, for the records.
std::string IsoUtcText(int64_t milliseconds);

// "20270102T013000Z": the stamp in file and folder names, which every system takes (no colons).
std::string UtcStamp(int64_t milliseconds);

// "2027-01-02": the day.
std::string UtcDay(int64_t milliseconds);

#endif
