// Every record of a dump, not only the first 256 that the program's list holds, and whether the
// dump ends where its last record does.
#ifndef ZELKORVA_DUMP_SURVEY_H
#define ZELKORVA_DUMP_SURVEY_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "dump_decoder.h"

struct DumpSurvey {
    int32_t size = 0;                   // the dump's bytes
    std::vector<DatasetEntry> datasets; // every record, in dump order; payloads point into the dump
    int32_t announcedPayload = 0;       // what the last record's header announces
    int32_t missingPayload = 0;         // of it, the bytes the dump's end cuts off
    int32_t headerBytesLeft = 0;        // 1 to 4 when the dump ends inside a record header
};

// Decodes the whole dump, record by record, with the program's decoder; nothing goes to the log.
void SurveyDump(const unsigned char* dump, int32_t size, DumpSurvey* survey);

// True when the last record's payload arrived whole and no header is cut short.
bool DumpIsComplete(const DumpSurvey& survey);

// True when the dataset at index is the one whose payload the dump's end cuts short.
bool DatasetIsCutOff(const DumpSurvey& survey, size_t index);

// The sample records in a dataset's payload, counted as the text files write them.
int64_t CountSampleRecords(const DatasetEntry& entry);

#endif
