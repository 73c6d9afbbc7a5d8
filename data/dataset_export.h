// Writing datasets to files: the text format, and export by format index.
#ifndef ZELKORVA_DATASET_EXPORT_H
#define ZELKORVA_DATASET_EXPORT_H

#include <stdint.h>
#include <stdio.h>

#include "dump_decoder.h"
#include "text_buffer.h"

// The format indices, in the order of the format selector's entries.
enum {
    EXPORT_FORMAT_TEXT = 0,
    EXPORT_FORMAT_TEXT_UTF16 = 1,  // written as the same single-byte text
    EXPORT_FORMAT_BINARY = 2       // no content defined: nothing is written
};

// Writes count entries from entries as text to an open stream: per dataset the line
// "Dataset %d, sample frequency %d Hz, %d samples" (id, frequency, length / 2), then one line per
// sample record: the index, a comma and two tabs (",\t\t") and the counter, then a tab and each
// value when present.
// Nothing outside a payload is read: a counter whose values would run past the payload's end is
// written alone, and a single byte after the last whole record is not written.
// Returns 0; ERR_INVALID_ARG, writing nothing, when stream or entries is null or count is below 1.
int32_t WriteDatasetsText(FILE* stream, const DatasetEntry* entries, int32_t count);

// The same text with every line ending in CR LF, for a stream that stores the bytes as written
// (BINARY_FILE): the program's own text files are written so, in large writes, with nothing
// translated behind the writer, and come out byte for byte as a text stream would store the text
// of WriteDatasetsText. The same arguments and results.
int32_t WriteDatasetsCrLfText(FILE* stream, const DatasetEntry* entries, int32_t count);

// The text of WriteDatasetsCrLfText handed to put in pieces of up to 64 KiB (TextBuffer), for a
// reader that compares it with a file. Returns 0; ERR_INVALID_ARG, handing nothing on, when put or
// entries is null or count is below 1.
int32_t PutDatasetsCrLfText(TextPut put, void* context, const DatasetEntry* entries, int32_t count);

// Checks the same arguments as WriteDatasetsText and writes nothing.
int32_t WriteDatasetsBinary(FILE* stream, const DatasetEntry* entries, int32_t count);

// Creates or empties the file at path and writes the entries in the given format, the text with
// CR LF line ends (WriteDatasetsCrLfText).
// Returns the writer's result; ERR_INVALID_ARG when path or entries is null or count is below 1
// (no file is touched), or for a format index other than 0, 1 and 2 (the file is already emptied);
// ERR_OPEN_FAILED when the file cannot be opened for writing.
int32_t ExportDatasets(int32_t format, const char* path, const DatasetEntry* entries, int32_t count);

#endif
