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

// A value: a 12-bit two's-complement number from the low nibble of the first byte and all of the
// second, bit 11 being the sign.
inline int32_t SampleValue(const unsigned char* bytes)
{
    int32_t pattern = ((bytes[0] & 0x0F) << 8) | bytes[1];
    return (pattern ^ 0x800) - 0x800;
}

// Reads the sample record at *position (a byte offset into entry's payload, 0 for the first) and
// moves *position past it. False at the payload's end: a single byte left over is no record. A
// counter whose three values would run past the end stands alone, and the cut values are skipped.
// Nothing outside the payload is read. Inline: the writers call it once per line of their files.
inline bool NextSampleRecord(const DatasetEntry& entry, int32_t* position, SampleRecord* record)
{
    const unsigned char* payload = entry.data;
    int32_t length = payload != nullptr && entry.length > 0 ? entry.length : 0;
    int32_t at = *position;
    // Each record needs its two counter bytes; a single byte left over is not a record.
    if (at < 0 || length - at < 2) return false;
    const unsigned char* bytes = payload + at;
    record->counter = ((uint32_t)(bytes[0] & 0x3F) << 8) | bytes[1];
    record->hasValues = length - at > 2 && (bytes[2] & 0x80) == 0;
    if (!record->hasValues) {
        *position = at + 2;
    } else if (length - at >= 8) {
        record->values[0] = SampleValue(bytes + 2);
        record->values[1] = SampleValue(bytes + 4);
        record->values[2] = SampleValue(bytes + 6);
        *position = at + 8;
    } else {
        // The values would run past the payload's end: the counter stands alone and the cut-off
        // values are not read as a record.
        record->hasValues = false;
        *position = length;
    }
    return true;
}

#endif
