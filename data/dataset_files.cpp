// The file names of a save and the writing of one dataset file.
#include "dataset_files.h"

#include <stdio.h>
#include <string.h>

#include "../common/files.h"
#include "../common/format_bounded.h"
#include "dataset_export.h"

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
