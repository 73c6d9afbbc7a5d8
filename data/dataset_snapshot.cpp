// The dataset snapshot: one block of the dump allocator's holding a copy of the payload.
#include "dataset_snapshot.h"

#include <string.h>

#include "../common/dump_memory.h"

DatasetSnapshot EmptyDatasetSnapshot()
{
    DatasetSnapshot snapshot = {0, 0, 0, 0, nullptr};
    return snapshot;
}

bool TakeDatasetSnapshot(const DatasetEntry& entry, DatasetSnapshot* snapshot)
{
    *snapshot = EmptyDatasetSnapshot();
    unsigned char* copy = nullptr;
    if (entry.length > 0) {
        copy = (unsigned char*)DumpAllocate((size_t)entry.length);
        if (copy == nullptr) return false;
        memcpy(copy, entry.data, (size_t)entry.length);
    }
    snapshot->id = entry.id;
    snapshot->frequency = entry.frequency;
    snapshot->length = entry.length;
    // The decoder cuts only a payload that the dump's end cuts short; its header says how long it was.
    snapshot->announced =
        entry.data != nullptr ? ReadRecordHeader(entry.data - RECORD_HEADER_SIZE).announced : entry.length;
    snapshot->payload = copy;
    return true;
}

void ReleaseDatasetSnapshot(DatasetSnapshot* snapshot)
{
    if (snapshot->payload != nullptr) DumpRelease(snapshot->payload);
    *snapshot = EmptyDatasetSnapshot();
}

DatasetEntry SnapshotEntry(const DatasetSnapshot& snapshot)
{
    DatasetEntry entry = {snapshot.id, snapshot.frequency, snapshot.length, snapshot.payload};
    return entry;
}
