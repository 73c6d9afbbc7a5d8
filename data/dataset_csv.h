// Datasets as CSV (RFC 4180): a dataset's own file with CR LF line ends, a header row
// "time_s,counter,x,y,z" and one row per sample record; and the tidy table of a whole dump, one
// file for a query engine, "\n" line ends, whose rows are the same with the dataset, its nth and
// the record's index in front.
#ifndef ZELKORVA_DATASET_CSV_H
#define ZELKORVA_DATASET_CSV_H

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "dump_decoder.h"

// The tidy table's header row.
#define TIDY_CSV_HEADER "dataset,nth,record,time_s,counter,x,y,z\n"

// Writes the rows to a stream opened in binary mode. The time is the record's index over the
// frequency in seconds with six decimals, empty for a frequency of 0; a record with a counter
// alone leaves x, y and z empty. Every field is a number or empty, so none is quoted.
void WriteDatasetCsv(FILE* out, const DatasetEntry& entry);

// Writes the rows to the file at path, replacing a file there, as SaveDatasetFile writes text:
// 0, or the file module's result with the system's error number.
int32_t SaveDatasetCsvFile(const char* path, const DatasetEntry& entry, uint32_t* systemError);

// One dataset of the tidy table: its entry, and which of the dump's datasets with its id it is,
// from 1 (as plot --nth counts them).
struct TidyDataset {
    DatasetEntry entry;
    int32_t nth;
};

// Writes the tidy table of the datasets, in their order, to a stream opened in binary mode: the
// header row "dataset,nth,record,time_s,counter,x,y,z", then per record of each dataset its id,
// nth and index from 0 (the text file's first column) and the fields of WriteDatasetCsv's row,
// the same numbers and the same empty fields, each row ending in "\n". Up to threads threads
// format its rows (1: this one alone); the bytes are the same however many.
void WriteTidyCsv(FILE* out, const std::vector<TidyDataset>& datasets, unsigned threads);

// The rows of WriteTidyCsv alone, for a table written a batch of datasets at a time after its
// header (TIDY_CSV_HEADER).
void WriteTidyCsvRows(FILE* out, const std::vector<TidyDataset>& datasets, unsigned threads);

#endif
