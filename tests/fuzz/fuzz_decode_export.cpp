// Fuzz target: any bytes as a dump, decoded, every entry checked to lie inside the dump, and every
// entry written as text. The dump is copied into a block of exactly its size, so a read past its
// end is caught by AddressSanitizer.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/log_file.h"
#include "data/dataset_export.h"
#include "data/dump_decoder.h"

static FILE* NullStream()
{
    static FILE* stream = fopen("/dev/null", "w");
    return stream;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF) return 0;
    LogFile = NullStream();
    unsigned char* dump = (unsigned char*)malloc(size > 0 ? size : 1);
    if (size > 0) memcpy(dump, data, size);

    int32_t count = DATASET_TABLE_CAPACITY;
    if (DecodeDump(dump, (int32_t)size, DatasetTable, &count) != 0) abort();
    if (count < 0 || count > DATASET_TABLE_CAPACITY) abort();
    for (int32_t i = 0; i < count; ++i) {
        const DatasetEntry& e = DatasetTable[i];
        if (e.length < 0 || e.data < dump + 5 || e.data + e.length > dump + size) abort();
    }
    if (count > 0) WriteDatasetsText(NullStream(), DatasetTable, count);
    free(dump);
    return 0;
}
