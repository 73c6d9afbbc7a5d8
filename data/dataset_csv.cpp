// The CSV rows of a dataset, read with the one reader of the sample encoding.
#include "dataset_csv.h"

#include <inttypes.h>
#include <stdint.h>

#include "../common/files.h"
#include "sample_records.h"

void WriteDatasetCsv(FILE* out, const DatasetEntry& entry)
{
    fputs("time_s,counter,x,y,z\r\n", out);
    int32_t position = 0;
    int64_t index = 0;
    SampleRecord record;
    while (NextSampleRecord(entry, &position, &record)) {
        if (entry.frequency > 0) {
            // In whole microseconds, rounded half up, so every platform prints the same digits.
            int64_t frequency = entry.frequency;
            int64_t micro = (index * 2000000 + frequency) / (2 * frequency);
            fprintf(out, "%" PRId64 ".%06" PRId64, micro / 1000000, micro % 1000000);
        }
        fprintf(out, ",%u", (unsigned)record.counter);
        if (record.hasValues)
            fprintf(out, ",%d,%d,%d\r\n", (int)record.values[0], (int)record.values[1], (int)record.values[2]);
        else
            fputs(",,,\r\n", out);
        ++index;
    }
}

static void WriteOneDataset(FILE* out, const void* entry)
{
    WriteDatasetCsv(out, *(const DatasetEntry*)entry);
}

int32_t SaveDatasetCsvFile(const char* path, const DatasetEntry& entry, uint32_t* systemError)
{
    return WriteFileBeside(path, BINARY_FILE, WriteOneDataset, &entry, systemError);
}
