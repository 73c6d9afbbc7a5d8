// The CSV rows of a dataset, read with the one reader of the sample encoding and written through
// the text writer's buffer and numbers.
#include "dataset_csv.h"

#include <stdint.h>
#include <string.h>

#include "../common/files.h"
#include "sample_records.h"
#include "text_buffer.h"

namespace {

// The longest row: a time of 10 + 1 + 6 digits, a 5-digit counter, three ",-2048" and CR LF, with
// room for the bytes that the values' writer overwrites beyond its text.
const size_t LONGEST_ROW = 17 + 1 + 5 + 3 * 6 + 2 + 8;

// The time of record i in whole microseconds, i / frequency rounded half up:
// (2,000,000 i + f) / 2f, kept as quotient and remainder as i counts up, so that no row needs a
// division by the frequency.
struct RowTime {
    uint64_t micro;       // the quotient
    uint64_t remainder;   // below divisor
    uint64_t divisor;     // 2f
    uint64_t stepMicro;   // 2,000,000 / 2f
    uint64_t stepRemainder;  // 2,000,000 % 2f
};

RowTime StartRowTime(int32_t frequency)
{
    uint64_t divisor = 2 * (uint64_t)frequency;
    return {0, (uint64_t)frequency, divisor, 2000000 / divisor, 2000000 % divisor};
}

void NextRowTime(RowTime* time)
{
    time->micro += time->stepMicro;
    time->remainder += time->stepRemainder;
    if (time->remainder >= time->divisor) {
        time->remainder -= time->divisor;
        ++time->micro;
    }
}

// 0 to 99 as two digits.
char* PutTwoDigits(char* out, uint32_t value)
{
    memcpy(out, DIGIT_PAIRS + 2 * value, 2);
    return out + 2;
}

// The seconds, a point and six decimals.
char* PutSeconds(char* out, uint64_t micro)
{
    uint32_t seconds = (uint32_t)(micro / 1000000);
    out = seconds < 100000 ? PutFiveDigitsAtMost(out, seconds) : PutUnsigned(out, seconds);
    uint32_t fraction = (uint32_t)(micro % 1000000);
    *out++ = '.';
    out = PutTwoDigits(out, fraction / 10000);
    out = PutTwoDigits(out, fraction / 100 % 100);
    return PutTwoDigits(out, fraction % 100);
}

void WriteRows(TextBuffer* text, const DatasetEntry& entry)
{
    char* out = ReserveText(text, LONGEST_ROW);
    memcpy(out, "time_s,counter,x,y,z\r\n", 22);
    EndTextPiece(text, out + 22);
    int32_t position = 0;
    RowTime time = StartRowTime(entry.frequency > 0 ? entry.frequency : 1);
    SampleRecord record;
    while (NextSampleRecord(entry, &position, &record)) {
        out = ReserveText(text, LONGEST_ROW);
        if (entry.frequency > 0) out = PutSeconds(out, time.micro);
        NextRowTime(&time);
        *out++ = ',';
        out = PutFiveDigitsAtMost(out, record.counter);
        if (record.hasValues) {
            *out++ = ',';
            out = PutSampleValue(out, record.values[0]);
            *out++ = ',';
            out = PutSampleValue(out, record.values[1]);
            *out++ = ',';
            out = PutSampleValue(out, record.values[2]);
        } else {
            memcpy(out, ",,,", 3);
            out += 3;
        }
        *out++ = '\r';
        *out++ = '\n';
        EndTextPiece(text, out);
    }
}

}  // namespace

void WriteDatasetCsv(FILE* out, const DatasetEntry& entry)
{
    TextBuffer text;
    StartTextBuffer(&text, out);
    WriteRows(&text, entry);
    EndTextBuffer(&text);
}

static void WriteOneDataset(FILE* out, const void* entry)
{
    WriteDatasetCsv(out, *(const DatasetEntry*)entry);
}

int32_t SaveDatasetCsvFile(const char* path, const DatasetEntry& entry, uint32_t* systemError)
{
    return WriteFileBeside(path, BINARY_FILE, WriteOneDataset, &entry, systemError);
}
