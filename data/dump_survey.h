// Every record of a dump, not only the first 256 that the program's list holds, and whether the
// dump ends where its last record does. A dump of the largest size can hold millions of records
// (16777215 bytes of empty ones), so the survey keeps only the figures of the whole dump, and the
// records are walked through a round at a time: memory stays the dump's own and a round's.
#ifndef ZELKORVA_DUMP_SURVEY_H
#define ZELKORVA_DUMP_SURVEY_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "dump_decoder.h"

struct DumpSurvey {
    const unsigned char* dump = nullptr;  // the dump surveyed; the survey does not own it
    int32_t size = 0;                     // the dump's bytes
    size_t count = 0;                     // its records (datasets), every one
    DatasetEntry last = {0, 0, 0, nullptr};  // the last of them, when count > 0
    int32_t announcedPayload = 0;         // what the last record's header announces
    int32_t missingPayload = 0;           // of it, the bytes the dump's end cuts off
    int32_t headerBytesLeft = 0;          // 1 to 4 when the dump ends inside a record header
};

// Decodes the whole dump, record by record, with the program's decoder; nothing goes to the log.
// The dump must outlive the survey and the walks over it.
void SurveyDump(const unsigned char* dump, int32_t size, DumpSurvey* survey);

// A walk through the records of a surveyed dump, in dump order.
struct DatasetWalk {
    const DumpSurvey* survey;
    std::vector<DatasetEntry> round;  // the records decoded last
    size_t next;                      // the next of them to give
    int32_t offset;                   // where the round after it starts in the dump
    bool decodedAll;                  // the round holds the dump's last records
    size_t index;                     // the index in the dump of the record NextDataset gave last
};

// Starts a walk at the dump's first record.
void StartDatasetWalk(const DumpSurvey& survey, DatasetWalk* walk);

// The next record into *entry (its payload points into the dump), and walk->index says which it
// is; false after the last.
bool NextDataset(DatasetWalk* walk, DatasetEntry* entry);

// True when the last record's payload arrived whole and no header is cut short.
bool DumpIsComplete(const DumpSurvey& survey);

// True when the record at index is the one whose payload the dump's end cuts short.
bool DatasetIsCutOff(const DumpSurvey& survey, size_t index);

// The sample records in a dataset's payload, counted as the text files write them.
int64_t CountSampleRecords(const DatasetEntry& entry);

#endif
