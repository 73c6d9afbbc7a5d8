// The CSV rows of a dataset and of the tidy table, read with the one reader of the sample
// encoding and written through the text writer's buffer and numbers.
#include "dataset_csv.h"

#include <stdint.h>
#include <stdio.h>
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

// How one dataset's rows are written: the per-dataset files' "time_s,counter,x,y,z" with CR LF,
// or the tidy table's rows, each after the dataset's own fields and the record's index, with "\n".
struct RowShape {
    const char* prefix;  // before each row ("7,2," in the tidy table; "" in a dataset's own file)
    size_t prefixLength;
    bool indexed;        // the record's index from 0 after the prefix
    bool crlf;
};

// The longest tidy prefix: "255," and a count of the id's datasets of up to 10 digits and ",".
const size_t LONGEST_TIDY_PREFIX = 4 + 10 + 1;
// The most a row may take: the prefix, the index (whose writer overwrites 16 bytes) and ",", and
// the row.
const size_t LONGEST_ANY_ROW = LONGEST_TIDY_PREFIX + 16 + 1 + LONGEST_ROW;

void WriteRows(TextBuffer* text, const DatasetEntry& entry, const RowShape& shape)
{
    int32_t position = 0;
    RowTime time = StartRowTime(entry.frequency > 0 ? entry.frequency : 1);
    DecimalCount index;
    StartDecimalCount(&index);
    SampleRecord record;
    while (NextSampleRecord(entry, &position, &record)) {
        char* out = ReserveText(text, LONGEST_ANY_ROW);
        memcpy(out, shape.prefix, shape.prefixLength);
        out += shape.prefixLength;
        if (shape.indexed) {
            out = PutDecimalCount(out, &index);
            CountUp(&index);
            *out++ = ',';
        }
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
        if (shape.crlf) *out++ = '\r';
        *out++ = '\n';
        EndTextPiece(text, out);
    }
}

void WriteHeader(TextBuffer* text, const char* header)
{
    size_t length = strlen(header);
    char* out = ReserveText(text, length);
    memcpy(out, header, length);
    EndTextPiece(text, out + length);
}

void WriteTidyRows(FILE* out, const std::vector<TidyDataset>& datasets)
{
    TextBuffer text;
    StartTextBuffer(&text, out);
    WriteHeader(&text, TIDY_CSV_HEADER);
    for (const TidyDataset& dataset : datasets) {
        char prefix[LONGEST_TIDY_PREFIX + 1];
        int length = snprintf(prefix, sizeof prefix, "%d,%d,", (int)dataset.entry->id, (int)dataset.nth);
        RowShape shape = {prefix, length > 0 ? (size_t)length : 0, true, false};
        WriteRows(&text, *dataset.entry, shape);
    }
    EndTextBuffer(&text);
}

}  // namespace

void WriteDatasetCsv(FILE* out, const DatasetEntry& entry)
{
    TextBuffer text;
    StartTextBuffer(&text, out);
    WriteHeader(&text, "time_s,counter,x,y,z\r\n");
    WriteRows(&text, entry, RowShape{"", 0, false, true});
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

void WriteTidyCsv(FILE* out, const std::vector<TidyDataset>& datasets)
{
    WriteTidyRows(out, datasets);
}

static void WriteTidyTable(FILE* out, const void* datasets)
{
    WriteTidyRows(out, *(const std::vector<TidyDataset>*)datasets);
}

int32_t SaveTidyCsvFile(const char* path, const std::vector<TidyDataset>& datasets, uint32_t* systemError)
{
    return WriteFileBeside(path, BINARY_FILE, WriteTidyTable, &datasets, systemError);
}
