// A dataset copied out of the dump, for a view that stays open while the dump goes: the next
// download releases the dump, and the copy is the view's own.
#ifndef ZELKORVA_DATASET_SNAPSHOT_H
#define ZELKORVA_DATASET_SNAPSHOT_H

#include <stdint.h>

#include "dump_decoder.h"

struct DatasetSnapshot {
    int32_t id;
    int32_t frequency;
    int32_t length;          // the payload bytes copied
    int32_t announced;       // the payload bytes the record's header announces: more than length when
                             // the dump's end cut the dataset off
    unsigned char* payload;  // a block of DumpAllocate's, or null for an empty payload
};

// An empty snapshot, holding no block.
DatasetSnapshot EmptyDatasetSnapshot();

// Copies the entry, which DecodeDump made (its record's header lies just before its payload),
// into *snapshot, which must hold no block. False, with *snapshot left empty, when the copy's
// block cannot be allocated.
bool TakeDatasetSnapshot(const DatasetEntry& entry, DatasetSnapshot* snapshot);

// Releases the copy and empties the snapshot; safe to call on an empty one.
void ReleaseDatasetSnapshot(DatasetSnapshot* snapshot);

// An entry over the copy, for the readers of sample records.
DatasetEntry SnapshotEntry(const DatasetSnapshot& snapshot);

#endif
