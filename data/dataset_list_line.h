// The line that describes one dataset in the dataset list and in the command-line listing.
#ifndef ZELKORVA_DATASET_LIST_LINE_H
#define ZELKORVA_DATASET_LIST_LINE_H

#include <stddef.h>

#include "dump_decoder.h"

// The longest line, its terminating zero included.
enum { DATASET_LIST_LINE_SIZE = 160 };

// "id: <id>\tfrequency: <frequency>\tsamples: <length>", the length being the payload's bytes.
void FormatDatasetListLine(char* line, size_t capacity, const DatasetEntry& entry);

#endif
