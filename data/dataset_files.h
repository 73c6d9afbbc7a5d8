// The files of a save: their names, one text file per dataset, and whether a file there already
// holds what a save would write.
#ifndef ZELKORVA_DATASET_FILES_H
#define ZELKORVA_DATASET_FILES_H

#include <stddef.h>
#include <stdint.h>

#include "dump_decoder.h"

// The one rule for the name of a dataset's file, whatever it holds: "id_<id>.<extension>" for the
// first dataset with an id, "id_<id>_<nth>.<extension>" for the nth (the program's text files
// "txt", the CSV files "csv", the plots "svg"). A name that does not fit is cut.
void FormatDatasetFileName(char* name, size_t capacity, int32_t id, int32_t nth, const char* extension);

// Names the files of one save: a later dataset with the same id in the same save gets the next
// nth, so it does not replace the file written moments before.
struct DatasetFileNamer {
    int timesNamed[256];
};

void StartDatasetFileNames(DatasetFileNamer* namer);

// Puts the name of the next file for a dataset with this id into name; extension "txt" when null.
void NextDatasetFileName(DatasetFileNamer* namer, int32_t id, const char* extension, char* name, size_t capacity);

// Writes one dataset as text to path, every line ending in CR LF, replacing a file there: under a
// temporary name beside it that takes its place only once every byte is written (WriteFileBeside),
// so a failure leaves no temporary file and a file at path keeps its bytes, and a write-protected
// file at path is kept. Returns 0 or the file module's result, with the system's error number in
// *systemError (may be null).
int32_t SaveDatasetFile(const char* path, const DatasetEntry& entry, uint32_t* systemError);

// What a file at path holds against the bytes SaveDatasetFile would write there for entry.
enum DatasetFileContent {
    NO_DATASET_FILE,      // no file of that name (nothing, or a folder, which no save replaces)
    SAME_DATASET_FILE,    // exactly those bytes
    OTHER_DATASET_FILE    // other bytes, or a file that cannot be read, which may hold anything
};

// Reads the file at path alongside the text the save would write, without writing anything.
DatasetFileContent CompareDatasetFile(const char* path, const DatasetEntry& entry);

#endif
