// The text writer and export by format index. Lines are built in a local buffer and handed to the
// stream in large writes: the text stream still turns each "\n" into CR LF on Windows.
#include "dataset_export.h"

#include <string.h>

#include "../common/format_bounded.h"
#include "../common/result_codes.h"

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

// Writes value in decimal at out and returns the end.
char* PutUnsigned(char* out, uint32_t value)
{
    char digits[10];
    int n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *out++ = digits[--n];
    return out;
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

// A 12-bit two's-complement value from the low nibble of the first byte and the second byte.
int32_t SampleValue(const unsigned char* at)
{
    int32_t pattern = ((at[0] & 0x0F) << 8) | at[1];
    return (pattern & 0x800) ? pattern - 4096 : pattern;
}

void WriteDataset(TextBuffer& text, const DatasetEntry& entry)
{
    char* header = text.Reserve(LONGEST_HEADER_LINE);
    FormatBounded(header, LONGEST_HEADER_LINE, "Dataset %d, sample frequency %d Hz, %d samples\n", entry.id,
                  entry.frequency, entry.length / 2);
    text.used += strlen(header);

    const unsigned char* payload = entry.data;
    int32_t length = payload != nullptr && entry.length > 0 ? entry.length : 0;
    int32_t position = 0;
    int32_t index = 0;
    // Each record needs its two counter bytes; a single byte left over is not a record.
    while (length - position >= 2) {
        char* out = text.Reserve(LONGEST_SAMPLE_LINE);
        char* start = out;
        uint32_t counter = ((uint32_t)(payload[position] & 0x3F) << 8) | payload[position + 1];
        out = PutSigned(out, index++);
        *out++ = ',';
        *out++ = '\t';
        *out++ = '\t';
        out = PutUnsigned(out, counter);
        position += 2;
        if (position < length && (payload[position] & 0x80) == 0) {
            if (length - position >= 6) {
                for (int v = 0; v < 3; ++v) {
                    *out++ = '\t';
                    out = PutSigned(out, SampleValue(payload + position));
                    position += 2;
                }
            } else {
                // The values would run past the payload's end: the counter stands alone and
                // the cut-off values are not written.
                position = length;
            }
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
    FILE* file = fopen(path, "w");
    if (file == nullptr) return ERR_OPEN_FAILED;
    int32_t result;
    switch (format) {
    case EXPORT_FORMAT_TEXT:
    case EXPORT_FORMAT_TEXT_UTF16: result = WriteDatasetsText(file, entries, count); break;
    case EXPORT_FORMAT_BINARY: result = WriteDatasetsBinary(file, entries, count); break;
    default: result = ERR_INVALID_ARG; break;
    }
    fclose(file);
    return result;
}
