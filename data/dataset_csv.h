// A dataset as CSV (RFC 4180, CR LF line ends): a header row "time_s,counter,x,y,z", then one row
// per sample record.
#ifndef ZELKORVA_DATASET_CSV_H
#define ZELKORVA_DATASET_CSV_H

#include <stdint.h>
#include <stdio.h>

#include "dump_decoder.h"

// Writes the rows to a stream opened in binary mode. The time is the record's index over the
// frequency in seconds with six decimals, empty for a frequency of 0; a record with a counter
// alone leaves x, y and z empty. Every field is a number or empty, so none is quoted.
void WriteDatasetCsv(FILE* out, const DatasetEntry& entry);

// Writes the rows to the file at path, replacing a file there, as SaveDatasetFile writes text:
// 0, or the file module's result with the system's error number.
int32_t SaveDatasetCsvFile(const char* path, const DatasetEntry& entry, uint32_t* systemError);

#endif
