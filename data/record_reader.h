// The datasets of a download record read back, as both programs write it (download_record.h), so
// that a later download can tell which of its datasets an earlier one has already collected.
#ifndef ZELKORVA_RECORD_READER_H
#define ZELKORVA_RECORD_READER_H

#include <string>
#include <vector>

#include "download_record.h"

// Reads the "datasets" of a record's text into datasets (replacing what it held): each one's
// "id", "frequency", "bytes", "sha256", "cut", "file" (null gives an empty file) and "new" (null
// gives RECORD_UNKNOWN). The other fields are not needed for that and not looked at. False, with
// the reason in *problem ("it is not JSON", "it is not a download record"), for a text that is
// not JSON (a record cut short included) or whose datasets are not as a record writes them.
bool ReadRecordedDatasets(const std::string& text, std::vector<RecordedDataset>* datasets, std::string* problem);

#endif
