// File names and the writing of one dataset file.
#include "dataset_files.h"

#include <stdio.h>
#include <string.h>

#include "../common/format_bounded.h"
#include "../common/text_file.h"
#include "dataset_export.h"

void StartDatasetFileNames(DatasetFileNamer* namer)
{
    memset(namer->timesNamed, 0, sizeof namer->timesNamed);
}

void NextDatasetFileName(DatasetFileNamer* namer, int32_t id, const char* folder, char* name, size_t capacity)
{
    int repeat = ++namer->timesNamed[id & 0xFF];
    const char* prefix = folder != nullptr ? folder : "";
    const char* slash = prefix[0] != '\0' ? "/" : "";
    if (repeat == 1) FormatBounded(name, capacity, "%s%sid_%d.txt", prefix, slash, (int)id);
    else FormatBounded(name, capacity, "%s%sid_%d_%d.txt", prefix, slash, (int)id, repeat);
}

bool SaveDatasetFile(const char* path, const DatasetEntry& entry)
{
    FILE* file = OpenCrLfTextFile(path);
    if (file == nullptr) return false;
    WriteDatasetsText(file, &entry, 1);
    bool written = ferror(file) == 0;
    return fclose(file) == 0 && written;
}
