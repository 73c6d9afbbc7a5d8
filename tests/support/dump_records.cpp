// DumpRecord and the sample record builders.
#include "dump_records.h"

#include <math.h>

std::string DumpRecord(int id, int frequency, const std::string& payload, long announced)
{
    unsigned long length = announced >= 0 ? (unsigned long)announced : (unsigned long)payload.size();
    std::string header = {(char)id, (char)frequency, (char)(length >> 16), (char)(length >> 8), (char)length};
    return header + payload;
}

std::string CounterAlone(int counter)
{
    return std::string{(char)(0x80 | ((counter >> 8) & 0x3F)), (char)(counter & 0xFF)};
}

std::string CounterWithValues(int counter, int a, int b, int c)
{
    std::string record = CounterAlone(counter);
    for (int value : {a, b, c}) {
        unsigned pattern = (unsigned)value & 0xFFF;
        record += (char)(pattern >> 8);
        record += (char)(pattern & 0xFF);
    }
    return record;
}

std::string ThreeBands(int records)
{
    std::string payload;
    for (int i = 0; i < records; ++i) {
        int wave = (int)lround(400 * sin(2 * 3.14159265358979 * i / 100));
        payload += CounterWithValues(i % 16384, 1200 + wave, wave, -1200 + wave);
    }
    return payload;
}
