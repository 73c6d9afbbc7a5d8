// File names and the writing of one dataset file.
#include "dataset_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "../common/format_bounded.h"
#include "../common/move_file.h"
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

// The text goes first into a file of its own beside the target, "<target>.<n>.tmp" with the
// lowest n from 1 whose name is free. Beside it, so that the move is a rename in one folder; made
// only where no file is, so that nothing of anyone else's is emptied or later removed; ending in
// ".tmp", so that a leftover of a save cut short is not taken for a dataset file.
enum { TEMPORARY_NAME_TRIES = 99, TEMPORARY_PATH_SIZE = 4096 + 16 };

static FILE* CreateTemporaryBeside(const char* path, char* temporary, size_t capacity)
{
    for (int n = 1; n <= TEMPORARY_NAME_TRIES; ++n) {
        if (FormatBounded(temporary, capacity, "%s.%d.tmp", path, n) != 0) return nullptr;
        FILE* file = CreateNewCrLfTextFile(temporary);
        if (file != nullptr || errno != EEXIST) return file;
    }
    return nullptr;
}

bool SaveDatasetFile(const char* path, const DatasetEntry& entry)
{
    char temporary[TEMPORARY_PATH_SIZE];
    FILE* file = CreateTemporaryBeside(path, temporary, sizeof temporary);
    if (file == nullptr) return false;
    WriteDatasetsText(file, &entry, 1);
    bool written = ferror(file) == 0;
    bool closed = fclose(file) == 0;
    if (written && closed && MoveFileOver(temporary, path)) return true;
    remove(temporary);
    return false;
}
