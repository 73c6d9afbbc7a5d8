// NextSampleRecord: the one reader of the sample encoding, for the text writer and the plot.
#include "sample_records.h"

// A 12-bit two's-complement value from the low nibble of the first byte and the second byte.
static int32_t SampleValue(const unsigned char* at)
{
    int32_t pattern = ((at[0] & 0x0F) << 8) | at[1];
    return (pattern & 0x800) ? pattern - 4096 : pattern;
}

bool NextSampleRecord(const DatasetEntry& entry, int32_t* position, SampleRecord* record)
{
    const unsigned char* payload = entry.data;
    int32_t length = payload != nullptr && entry.length > 0 ? entry.length : 0;
    int32_t at = *position;
    // Each record needs its two counter bytes; a single byte left over is not a record.
    if (at < 0 || length - at < 2) return false;
    record->counter = ((uint32_t)(payload[at] & 0x3F) << 8) | payload[at + 1];
    record->hasValues = false;
    at += 2;
    if (at < length && (payload[at] & 0x80) == 0) {
        if (length - at >= 6) {
            record->hasValues = true;
            for (int v = 0; v < 3; ++v) record->values[v] = SampleValue(payload + at + 2 * v);
            at += 6;
        } else {
            // The values would run past the payload's end: the counter stands alone and the
            // cut-off values are not read as a record.
            at = length;
        }
    }
    *position = at;
    return true;
}
