// The text writer and export by format index. Lines are built in a local buffer and handed to the
// stream in large writes: the text stream still turns each "\n" into CR LF on Windows.
#include "dataset_export.h"

#include <string.h>

#include "../common/format_bounded.h"
#include "../common/result_codes.h"
#include "../common/files.h"
#include "sample_records.h"

namespace {

// Collects text and passes it to the stream whenever the buffer fills.
struct TextBuffer {
    FILE* stream;
    size_t used;
    char bytes[64 * 1024];

    void Flush()
    {
        if (used > 0) fwrite(bytes, 1, used, stream);
        used = 0;
    }
    // Makes room for n more bytes; n is at most the longest line.
    char* Reserve(size_t n)
    {
        if (used + n > sizeof bytes) Flush();
        return bytes + used;
    }
};

// "00" to "99": two digits per division, as the export spends most of its time on numbers.
const char DIGIT_PAIRS[] = "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
                           "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

// Writes value in decimal at out and returns the end.
char* PutUnsigned(char* out, uint32_t value)
{
    char digits[10];
    char* end = digits + sizeof digits;
    char* first = end;
    while (value >= 100) {
        uint32_t pair = value % 100;
        value /= 100;
        first -= 2;
        memcpy(first, DIGIT_PAIRS + 2 * pair, 2);
    }
    if (value >= 10) {
        first -= 2;
        memcpy(first, DIGIT_PAIRS + 2 * value, 2);
    } else {
        *--first = (char)('0' + value);
    }
    size_t n = (size_t)(end - first);
    memcpy(out, first, n);
    return out + n;
}

char* PutSigned(char* out, int32_t value)
{
    if (value < 0) {
        *out++ = '-';
        return PutUnsigned(out, 0U - (uint32_t)value);
    }
    return PutUnsigned(out, (uint32_t)value);
}

// The longest sample line: a 10-digit index, ",\t\t", a 5-digit counter, three "\t-2048", "\n".
const size_t LONGEST_SAMPLE_LINE = 10 + 3 + 5 + 3 * 6 + 1;
const size_t LONGEST_HEADER_LINE = 160;

int32_t CheckWriterArguments(FILE* stream, const DatasetEntry* entries, int32_t count)
{
    if (stream == nullptr || entries == nullptr || count < 1) return ERR_INVALID_ARG;
    return 0;
}

// The decimal text of each 12-bit two's-complement pattern, "-2048" to "2047": byte 0 holds the
// length, the text follows. Made once; the values are most of the numbers in a file.
struct ValueTexts {
    char text[4096][6];
    ValueTexts()
    {
        for (int32_t pattern = 0; pattern < 4096; ++pattern) {
            int32_t value = (pattern & 0x800) ? pattern - 4096 : pattern;
            text[pattern][0] = (char)(PutSigned(text[pattern] + 1, value) - (text[pattern] + 1));
        }
    }
};

// Appends a tab and the value's text.
char* PutValue(char* out, int32_t value)
{
    static const ValueTexts values;
    const char* text = values.text[value & 0xFFF];
    *out++ = '\t';
    memcpy(out, text + 1, 5);
    return out + text[0];
}

void WriteDataset(TextBuffer& text, const DatasetEntry& entry)
{
    char* header = text.Reserve(LONGEST_HEADER_LINE);
    FormatBounded(header, LONGEST_HEADER_LINE, "Dataset %d, sample frequency %d Hz, %d samples\n", entry.id,
                  entry.frequency, entry.length / 2);
    text.used += strlen(header);

    int32_t position = 0;
    int32_t index = 0;
    SampleRecord record;
    while (NextSampleRecord(entry, &position, &record)) {
        char* out = text.Reserve(LONGEST_SAMPLE_LINE);
        char* start = out;
        out = PutSigned(out, index++);
        *out++ = ',';
        *out++ = '\t';
        *out++ = '\t';
        out = PutUnsigned(out, record.counter);
        if (record.hasValues) {
            out = PutValue(out, record.values[0]);
            out = PutValue(out, record.values[1]);
            out = PutValue(out, record.values[2]);
        }
        *out++ = '\n';
        text.used += (size_t)(out - start);
    }
}

}  // namespace

int32_t WriteDatasetsText(FILE* stream, const DatasetEntry* entries, int32_t count)
{
    if (CheckWriterArguments(stream, entries, count) != 0) return ERR_INVALID_ARG;
    static TextBuffer text;  // 64 KiB: too large for the stack of a GUI thread's handler
    text.stream = stream;
    text.used = 0;
    for (int32_t i = 0; i < count; ++i) WriteDataset(text, entries[i]);
    text.Flush();
    return 0;
}

int32_t WriteDatasetsBinary(FILE* stream, const DatasetEntry* entries, int32_t count)
{
    return CheckWriterArguments(stream, entries, count);
}

int32_t ExportDatasets(int32_t format, const char* path, const DatasetEntry* entries, int32_t count)
{
    if (path == nullptr || entries == nullptr || count < 1) return ERR_INVALID_ARG;
    WrittenFile file;
    if (OpenFileForWriting(path, CRLF_TEXT_FILE, &file, nullptr) != 0) return ERR_OPEN_FAILED;
    int32_t result;
    switch (format) {
    case EXPORT_FORMAT_TEXT:
    case EXPORT_FORMAT_TEXT_UTF16: result = WriteDatasetsText(file.stream, entries, count); break;
    case EXPORT_FORMAT_BINARY: result = WriteDatasetsBinary(file.stream, entries, count); break;
    default: result = ERR_INVALID_ARG; break;
    }
    CloseWrittenFile(&file, nullptr);
    return result;
}
