// The text writers and export by format index. Lines are built in a buffer of the writer's own and
// handed to the stream in large writes; the program's files get their CR LF there, so nothing is
// translated behind the writer.
#include "dataset_export.h"

#include <string.h>

#include "../common/files.h"
#include "../common/format_bounded.h"
#include "../common/result_codes.h"
#include "sample_records.h"
#include "text_buffer.h"

namespace {

// The longest sample line: a 10-digit index, ",\t\t", a 5-digit counter, three "\t-2048" and
// CR LF, with room for the bytes that the index's and the values' writers overwrite beyond their
// text.
const size_t LONGEST_SAMPLE_LINE = 10 + 3 + 5 + 3 * 6 + 2 + 16;
const size_t LONGEST_HEADER_LINE = 160;

int32_t CheckWriterArguments(FILE* stream, const DatasetEntry* entries, int32_t count)
{
    if (stream == nullptr || entries == nullptr || count < 1) return ERR_INVALID_ARG;
    return 0;
}

// The text of one dataset, each line ended by "\n", or by CR LF when crlf.
void WriteDataset(TextBuffer* text, const DatasetEntry& entry, bool crlf)
{
    char* header = ReserveText(text, LONGEST_HEADER_LINE);
    FormatBounded(header, LONGEST_HEADER_LINE - 1, "Dataset %d, sample frequency %d Hz, %d samples", entry.id,
                  entry.frequency, entry.length / 2);
    char* out = header + strlen(header);
    if (crlf) *out++ = '\r';
    *out++ = '\n';
    EndTextPiece(text, out);

    int32_t position = 0;
    DecimalCount index;
    StartDecimalCount(&index);
    SampleRecord record;
    while (NextSampleRecord(entry, &position, &record)) {
        out = ReserveText(text, LONGEST_SAMPLE_LINE);
        out = PutDecimalCount(out, &index);
        CountUp(&index);
        memcpy(out, ",\t\t", 3);
        out = PutFiveDigitsAtMost(out + 3, record.counter);
        if (record.hasValues) {
            *out++ = '\t';
            out = PutSampleValue(out, record.values[0]);
            *out++ = '\t';
            out = PutSampleValue(out, record.values[1]);
            *out++ = '\t';
            out = PutSampleValue(out, record.values[2]);
        }
        if (crlf) *out++ = '\r';
        *out++ = '\n';
        EndTextPiece(text, out);
    }
}

// The lines of every entry through one started buffer, handed on whenever it fills.
void WriteEntries(TextBuffer* text, const DatasetEntry* entries, int32_t count, bool crlf)
{
    for (int32_t i = 0; i < count; ++i) WriteDataset(text, entries[i], crlf);
    EndTextBuffer(text);
}

// Both text writers.
int32_t WriteText(FILE* stream, const DatasetEntry* entries, int32_t count, bool crlf)
{
    if (CheckWriterArguments(stream, entries, count) != 0) return ERR_INVALID_ARG;
    TextBuffer text;
    StartTextBuffer(&text, stream);
    WriteEntries(&text, entries, count, crlf);
    return 0;
}

}  // namespace

int32_t WriteDatasetsText(FILE* stream, const DatasetEntry* entries, int32_t count)
{
    return WriteText(stream, entries, count, false);
}

int32_t WriteDatasetsCrLfText(FILE* stream, const DatasetEntry* entries, int32_t count)
{
    return WriteText(stream, entries, count, true);
}

int32_t PutDatasetsCrLfText(TextPut put, void* context, const DatasetEntry* entries, int32_t count)
{
    if (put == nullptr || entries == nullptr || count < 1) return ERR_INVALID_ARG;
    TextBuffer text;
    StartTextBufferTo(&text, put, context);
    WriteEntries(&text, entries, count, true);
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
    if (OpenFileForWriting(path, BINARY_FILE, &file, nullptr) != 0) return ERR_OPEN_FAILED;
    int32_t result;
    switch (format) {
    case EXPORT_FORMAT_TEXT:
    case EXPORT_FORMAT_TEXT_UTF16: result = WriteDatasetsCrLfText(file.stream, entries, count); break;
    case EXPORT_FORMAT_BINARY: result = WriteDatasetsBinary(file.stream, entries, count); break;
    default: result = ERR_INVALID_ARG; break;
    }
    CloseWrittenFile(&file, nullptr);
    return result;
}
