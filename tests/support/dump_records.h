// Dumps built byte by byte, in the logger's format, for the tests.
#ifndef ZELKORVA_TEST_DUMP_RECORDS_H
#define ZELKORVA_TEST_DUMP_RECORDS_H

#include <string>

// A dataset record: the 5-byte header (id, frequency, 24-bit big-endian length) announcing the
// payload's own length, or announced bytes when that is not negative, then the payload.
std::string DumpRecord(int id, int frequency, const std::string& payload, long announced = -1);

// Sample records, the payload's contents: a counter alone, and a counter with three 12-bit
// values. The counter's first byte has bit 7 set, so either may follow a counter alone.
std::string CounterAlone(int counter);
std::string CounterWithValues(int counter, int a, int b, int c);

// A payload of records whose three values lie in bands of their own, so that no line of a plot
// hides another: x around 1200, y around 0, z around -1200, each a sine of amplitude 400 over 100
// records.
std::string ThreeBands(int records);

#endif
