// FormatDatasetListLine.
#include "dataset_list_line.h"

#include "../common/format_bounded.h"

void FormatDatasetListLine(char* line, size_t capacity, const DatasetEntry& entry)
{
    FormatBounded(line, capacity, "id: %u\tfrequency: %u\tsamples: %u", (unsigned)entry.id, (unsigned)entry.frequency,
                  (unsigned)entry.length);
}
