// Fuzz target: any bytes as a dump, decoded, every entry checked to lie inside the dump, and every
// entry written as text by both text writers. The dump is copied into a block of exactly its size,
// so a read past its end is caught by AddressSanitizer. The text must match, byte for byte, a plain
// rendering of the same payloads made here with vsnprintf, away from the writer's digit tables and
// line buffer (with CR LF for the one that ends its lines so).
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "common/log_file.h"
#include "common/printf_like.h"
#include "data/dataset_export.h"
#include "data/dump_decoder.h"

static FILE* NullStream()
{
    static FILE* stream = fopen("/dev/null", "w");
    return stream;
}

static void AppendFormatted(std::string& text, const char* format, ...) PRINTF_LIKE(2, 3);

static void AppendFormatted(std::string& text, const char* format, ...)
{
    char line[128];
    va_list arguments;
    va_start(arguments, format);
    int n = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (n < 0 || n >= (int)sizeof line) abort();
    text.append(line, (size_t)n);
}

// A 12-bit two's-complement value: the low 4 bits of the first byte, then the second byte.
static int PlainValue(const unsigned char* at)
{
    int pattern = (at[0] & 0x0F) * 256 + at[1];
    return pattern < 2048 ? pattern : pattern - 4096;
}

// The payload read record by record: a 14-bit counter, then three values when the next byte has
// bit 7 clear and all six of their bytes are there; values cut by the end leave the counter alone
// and nothing after it; a single byte left over is no record.
static void AppendPlainDataset(std::string& text, const DatasetEntry& entry)
{
    AppendFormatted(text, "Dataset %d, sample frequency %d Hz, %d samples\n", entry.id, entry.frequency,
                    entry.length / 2);
    const unsigned char* payload = entry.data;
    int32_t length = entry.length;
    int32_t at = 0;
    for (int index = 0; at + 2 <= length; ++index) {
        unsigned counter = (payload[at] & 0x3Fu) * 256u + payload[at + 1];
        at += 2;
        AppendFormatted(text, "%d,\t\t%u", index, counter);
        bool valuesFollow = at < length && payload[at] < 0x80;
        if (valuesFollow && at + 6 <= length) {
            AppendFormatted(text, "\t%d\t%d\t%d", PlainValue(payload + at), PlainValue(payload + at + 2),
                            PlainValue(payload + at + 4));
            at += 6;
        } else if (valuesFollow) {
            at = length;
        }
        text += "\n";
    }
}

// What a text writer (WriteDatasetsText, WriteDatasetsCrLfText) puts into a memory stream.
static std::string WriterText(int32_t (*writer)(FILE*, const DatasetEntry*, int32_t), const DatasetEntry* entries,
                              int32_t count)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr) abort();
    if (writer(stream, entries, count) != 0) abort();
    if (fclose(stream) != 0) abort();
    std::string text(buffer, size);
    free(buffer);
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF) return 0;
    LogFile = NullStream();
    unsigned char* dump = (unsigned char*)malloc(size > 0 ? size : 1);
    if (size > 0) memcpy(dump, data, size);

    int32_t count = DATASET_TABLE_CAPACITY;
    if (DecodeDump(dump, (int32_t)size, DatasetTable, &count) != 0) abort();
    if (count < 0 || count > DATASET_TABLE_CAPACITY) abort();
    for (int32_t i = 0; i < count; ++i) {
        const DatasetEntry& e = DatasetTable[i];
        if (e.length < 0 || e.data < dump + 5 || e.data + e.length > dump + size) abort();
    }
    if (count > 0) {
        std::string expected;
        for (int32_t i = 0; i < count; ++i) AppendPlainDataset(expected, DatasetTable[i]);
        if (WriterText(WriteDatasetsText, DatasetTable, count) != expected) abort();
        std::string crlf;
        for (char c : expected) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (WriterText(WriteDatasetsCrLfText, DatasetTable, count) != crlf) abort();
    }
    free(dump);
    return 0;
}
