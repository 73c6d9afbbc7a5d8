// The CSV rows of a dataset and of the tidy table, read with the one reader of the sample
// encoding and written through the text writer's buffer and numbers.
#include "dataset_csv.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

// Where the rows of a dataset have got to: the next record's index and its time.
struct RowCursor {
    RowTime time;
    DecimalCount index;
};

// The cursor at the record with this index.
RowCursor StartRowCursor(const DatasetEntry& entry, int64_t index)
{
    RowCursor cursor;
    cursor.time = StartRowTime(entry.frequency > 0 ? entry.frequency : 1);
    // (2,000,000 i + f) / 2f at once for a later record, as NextRowTime would have counted it.
    uint64_t numerator = 2000000 * (uint64_t)index + cursor.time.remainder;
    cursor.time.micro = numerator / cursor.time.divisor;
    cursor.time.remainder = numerator % cursor.time.divisor;
    StartDecimalCountAt(&cursor.index, (uint64_t)index);
    return cursor;
}

// One record's row at out, at most LONGEST_ANY_ROW bytes; returns its end.
inline char* PutRow(char* out, const DatasetEntry& entry, const RowShape& shape, const SampleRecord& record,
                    RowCursor* cursor)
{
    memcpy(out, shape.prefix, shape.prefixLength);
    out += shape.prefixLength;
    if (shape.indexed) {
        out = PutDecimalCount(out, &cursor->index);
        CountUp(&cursor->index);
        *out++ = ',';
    }
    if (entry.frequency > 0) out = PutSeconds(out, cursor->time.micro);
    NextRowTime(&cursor->time);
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
    return out;
}

void WriteRows(TextBuffer* text, const DatasetEntry& entry, const RowShape& shape)
{
    int32_t position = 0;
    RowCursor cursor = StartRowCursor(entry, 0);
    SampleRecord record;
    while (NextSampleRecord(entry, &position, &record))
        EndTextPiece(text, PutRow(ReserveText(text, LONGEST_ANY_ROW), entry, shape, record, &cursor));
}

void WriteHeader(TextBuffer* text, const char* header)
{
    size_t length = strlen(header);
    char* out = ReserveText(text, length);
    memcpy(out, header, length);
    EndTextPiece(text, out + length);
}

// A run of the tidy table's rows, formatted apart from the others: records records of a dataset
// from the one at position (a byte offset into its payload), which is its index-th.
struct TidyPiece {
    const TidyDataset* dataset;
    int32_t position;
    int64_t index;
    int64_t records;
};

// Records in a piece: about 1.4 MB of text, so that a few threads each have many to format and a
// few pieces in memory hold little.
const int64_t PIECE_RECORDS = 16384;
const size_t PIECE_BYTES = (size_t)PIECE_RECORDS * LONGEST_ANY_ROW;

// The table's rows in pieces, in the table's order; finding where a piece begins reads the
// payload without formatting it.
std::vector<TidyPiece> SplitIntoPieces(const std::vector<TidyDataset>& datasets)
{
    std::vector<TidyPiece> pieces;
    for (const TidyDataset& dataset : datasets) {
        TidyPiece piece = {&dataset, 0, 0, 0};
        int32_t position = 0;
        SampleRecord record;
        for (int64_t index = 0;; ++index) {
            int32_t at = position;
            if (!NextSampleRecord(dataset.entry, &position, &record)) break;
            if (piece.records == PIECE_RECORDS) {
                pieces.push_back(piece);
                piece = {&dataset, at, index, 0};
            }
            ++piece.records;
        }
        if (piece.records > 0) pieces.push_back(piece);
    }
    return pieces;
}

// The piece's rows at out, which holds LONGEST_ANY_ROW bytes for each of its records; returns
// their length.
size_t FormatPiece(const TidyPiece& piece, char* out)
{
    const DatasetEntry& entry = piece.dataset->entry;
    char prefix[LONGEST_TIDY_PREFIX + 1];
    int length = snprintf(prefix, sizeof prefix, "%d,%d,", (int)entry.id, (int)piece.dataset->nth);
    RowShape shape = {prefix, length > 0 ? (size_t)length : 0, true, false};
    RowCursor cursor = StartRowCursor(entry, piece.index);
    int32_t position = piece.position;
    SampleRecord record;
    char* end = out;
    for (int64_t i = 0; i < piece.records && NextSampleRecord(entry, &position, &record); ++i)
        end = PutRow(end, entry, shape, record, &cursor);
    return (size_t)(end - out);
}

// Formatting is most of the table's work and each piece stands alone: threads format the pieces,
// each into one of a few buffers, and this thread writes them out in their order as they are ready.
void WriteTidyRows(FILE* out, const std::vector<TidyDataset>& datasets, unsigned threads)
{
    std::vector<TidyPiece> pieces = SplitIntoPieces(datasets);
    int64_t records = 0, most = 0;
    for (const TidyPiece& piece : pieces) {
        records += piece.records;
        if (piece.records > most) most = piece.records;
    }
    // A small table is not worth the threads: this one formats it, in a buffer of its size.
    if (threads > pieces.size()) threads = (unsigned)pieces.size();
    if (threads <= 1 || records < 2 * PIECE_RECORDS) {
        std::unique_ptr<char[]> text(new char[(size_t)most * LONGEST_ANY_ROW + 1]);
        for (const TidyPiece& piece : pieces) fwrite(text.get(), 1, FormatPiece(piece, text.get()), out);
        return;
    }
    // A slot is formatted into again only once the piece it held is written.
    const size_t slots = 2 * (size_t)threads;
    std::vector<std::unique_ptr<char[]>> text(slots);
    for (std::unique_ptr<char[]>& slot : text) slot.reset(new char[PIECE_BYTES]);
    std::vector<size_t> length(slots, 0);
    std::vector<size_t> holds(slots, SIZE_MAX);  // the piece each slot holds, formatted
    std::mutex lock;
    std::condition_variable changed;
    size_t next = 0, written = 0;
    auto format = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] { return next >= pieces.size() || next < written + slots; });
            if (next >= pieces.size()) return;
            size_t piece = next++;
            held.unlock();
            size_t made = FormatPiece(pieces[piece], text[piece % slots].get());
            held.lock();
            length[piece % slots] = made;
            holds[piece % slots] = piece;
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 0; t < threads; ++t) helpers.emplace_back(format);
    for (size_t piece = 0; piece < pieces.size(); ++piece) {
        std::unique_lock<std::mutex> held(lock);
        changed.wait(held, [&] { return holds[piece % slots] == piece; });
        held.unlock();
        fwrite(text[piece % slots].get(), 1, length[piece % slots], out);
        held.lock();
        written = piece + 1;
        changed.notify_all();
    }
    for (std::thread& helper : helpers) helper.join();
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

void WriteTidyCsv(FILE* out, const std::vector<TidyDataset>& datasets, unsigned threads)
{
    fwrite(TIDY_CSV_HEADER, 1, strlen(TIDY_CSV_HEADER), out);
    WriteTidyRows(out, datasets, threads);
}

void WriteTidyCsvRows(FILE* out, const std::vector<TidyDataset>& datasets, unsigned threads)
{
    WriteTidyRows(out, datasets, threads);
}
