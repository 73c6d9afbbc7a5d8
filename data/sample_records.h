// The sample records of a dataset's payload.
//
// A payload is a run of sample records: a 14-bit counter (2 bytes: the low 6 bits of the first byte
// and all of the second) alone, or followed by three 12-bit two's-complement values of 2 bytes each
// (the low 4 bits of the first byte and all of the second). Three values follow a counter when the
// byte after it has bit 7 clear; a byte with bit 7 set begins the next record.
#ifndef ZELKORVA_SAMPLE_RECORDS_H
#define ZELKORVA_SAMPLE_RECORDS_H

#include <stdint.h>

#include "dump_decoder.h"

// One sample record of a payload.
struct SampleRecord {
    uint32_t counter;   // 0..16383
    bool hasValues;
    int32_t values[3];  // -2048..2047 each, when hasValues
};

// Reads the sample record at *position (a byte offset into entry's payload, 0 for the first) and
// moves *position past it. False at the payload's end: a single byte left over is no record. A
// counter whose three values would run past the end stands alone, and the cut values are skipped.
// Nothing outside the payload is read.
bool NextSampleRecord(const DatasetEntry& entry, int32_t* position, SampleRecord* record);

#endif
