// The file names of a save, the writing of one dataset file and the comparison of one with a file.
#include "dataset_files.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../common/files.h"
#include "../common/format_bounded.h"
#include "dataset_export.h"
#include "text_buffer.h"

void FormatDatasetFileName(char* name, size_t capacity, int32_t id, int32_t nth, const char* extension)
{
    if (nth <= 1) FormatBounded(name, capacity, "id_%d.%s", (int)id, extension);
    else FormatBounded(name, capacity, "id_%d_%d.%s", (int)id, (int)nth, extension);
}

void StartDatasetFileNames(DatasetFileNamer* namer)
{
    memset(namer->timesNamed, 0, sizeof namer->timesNamed);
}

void NextDatasetFileName(DatasetFileNamer* namer, int32_t id, const char* extension, char* name, size_t capacity)
{
    int nth = ++namer->timesNamed[id & 0xFF];
    FormatDatasetFileName(name, capacity, id, nth, extension != nullptr ? extension : "txt");
}

static void WriteOneDataset(FILE* stream, const void* entry)
{
    WriteDatasetsCrLfText(stream, (const DatasetEntry*)entry, 1);
}

int32_t SaveDatasetFile(const char* path, const DatasetEntry& entry, uint32_t* systemError)
{
    // The writer puts the CR LF in itself: the file stores its bytes as they are written.
    return WriteFileBeside(path, BINARY_FILE, WriteOneDataset, &entry, systemError);
}

namespace {

// The file read piece by piece as the text it is compared with comes.
struct FileComparison {
    FILE* stream;
    bool differs;
    char piece[TEXT_BUFFER_SIZE];
};

void CompareWithFile(void* context, const char* bytes, size_t count)
{
    FileComparison* comparison = (FileComparison*)context;
    while (!comparison->differs && count > 0) {
        size_t want = count < sizeof comparison->piece ? count : sizeof comparison->piece;
        size_t got = 0;
        if (ReadFromFile(comparison->stream, comparison->piece, want, &got, nullptr) != 0 || got != want ||
            memcmp(comparison->piece, bytes, want) != 0)
            comparison->differs = true;
        bytes += want;
        count -= want;
    }
}

}  // namespace

DatasetFileContent CompareDatasetFile(const char* path, const DatasetEntry& entry)
{
    if (!PathExists(path) || IsFolder(path)) return NO_DATASET_FILE;
    FileComparison* comparison = (FileComparison*)malloc(sizeof(FileComparison));
    if (comparison == nullptr) return OTHER_DATASET_FILE;
    comparison->differs = OpenFileForReading(path, &comparison->stream, nullptr) != 0;
    if (!comparison->differs) {
        PutDatasetsCrLfText(CompareWithFile, comparison, &entry, 1);
        // The file must end where the text does.
        size_t got = 0;
        if (!comparison->differs &&
            (ReadFromFile(comparison->stream, comparison->piece, 1, &got, nullptr) != 0 || got != 0))
            comparison->differs = true;
        fclose(comparison->stream);
    }
    bool differs = comparison->differs;
    free(comparison);
    return differs ? OTHER_DATASET_FILE : SAME_DATASET_FILE;
}
