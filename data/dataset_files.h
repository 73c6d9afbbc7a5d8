// The files of a save: one text file per dataset, named after its id.
#ifndef ZELKORVA_DATASET_FILES_H
#define ZELKORVA_DATASET_FILES_H

#include <stddef.h>
#include <stdint.h>

#include "dump_decoder.h"

// Names the files of one save. The first dataset with an id is "id_<id>.txt"; a later one with
// the same id in the same save is "id_<id>_2.txt", "id_<id>_3.txt" and so on, so it does not
// replace the file written moments before.
struct DatasetFileNamer {
    int timesNamed[256];
};

void StartDatasetFileNames(DatasetFileNamer* namer);

// Puts the next file name for a dataset with this id into name (folder, when not null or empty,
// is put in front of it with a slash).
void NextDatasetFileName(DatasetFileNamer* namer, int32_t id, const char* folder, char* name, size_t capacity);

// Writes one dataset as text to path, every line ending in CR LF, replacing a file there. The text
// is written to a temporary file beside path that takes its place only when every byte was written
// and it closed without error. False when a write, the close or the move failed, or when the file
// at path is write-protected; no temporary file is left then, and a file at path keeps its bytes.
bool SaveDatasetFile(const char* path, const DatasetEntry& entry);

#endif
