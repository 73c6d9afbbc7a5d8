// DecodeDump: one pass over the record headers, skipping each payload by its length.
#include "dump_decoder.h"

#include <inttypes.h>

#include "../common/log_file.h"
#include "../common/result_codes.h"

DatasetEntry DatasetTable[DATASET_TABLE_CAPACITY];
int32_t DatasetCount = 0;

RecordHeader ReadRecordHeader(const unsigned char* header)
{
    RecordHeader read = {header[0], header[1],
                         (int32_t)(((uint32_t)header[2] << 16) | ((uint32_t)header[3] << 8) | header[4])};
    return read;
}

// The decoder itself; logged says whether it writes its notices and its lines per record.
static int32_t SplitDump(const unsigned char* dump, int32_t size, DatasetEntry* table, int32_t* count, bool logged)
{
    if (dump == nullptr || size < 0 || table == nullptr || count == nullptr) return ERR_INVALID_ARG;
    int32_t capacity = *count;
    if (capacity < 1) return ERR_INVALID_ARG;

    int32_t offset = 0;
    int32_t stored = 0;
    while (offset < size) {
        int32_t remaining = size - offset;
        if (stored == capacity) {
            if (logged)
                LogWrite("Notice: the dump holds more datasets than the %d that can be listed; "
                         "the remaining %d bytes were not listed.\n", capacity, remaining);
            break;
        }
        if (remaining < RECORD_HEADER_SIZE) {
            if (logged)
                LogWrite("Notice: the dump ends inside a dataset header; its last %d bytes were dropped.\n",
                         remaining);
            break;
        }
        RecordHeader header = ReadRecordHeader(dump + offset);
        int32_t announced = header.announced;
        int32_t arrived = remaining - RECORD_HEADER_SIZE;
        int32_t length = announced <= arrived ? announced : arrived;

        DatasetEntry& entry = table[stored++];
        entry.id = header.id;
        entry.frequency = header.frequency;
        entry.length = length;
        entry.data = dump + offset + RECORD_HEADER_SIZE;
        offset += RECORD_HEADER_SIZE + length;
        if (!logged) continue;

        LogWrite("Header decoded:\n");
        LogWrite("   id: %u\n", (unsigned)entry.id);
        LogWrite("   frequency: %u\n", (unsigned)entry.frequency);
        LogWrite("   data: 0x%" PRIxPTR "\n", (uintptr_t)entry.data);
        LogWrite("   data length: %u\n", (unsigned)entry.length);
        if (length < announced) {
            LogWrite("Notice: dataset %d announces %d payload bytes, but the dump ends after %d of them; "
                     "those are kept.\n", entry.id, announced, length);
        }
    }
    *count = stored;
    return 0;
}

int32_t DecodeDump(const unsigned char* dump, int32_t size, DatasetEntry* table, int32_t* count)
{
    return SplitDump(dump, size, table, count, true);
}

int32_t DecodeDumpSilently(const unsigned char* dump, int32_t size, DatasetEntry* table, int32_t* count)
{
    return SplitDump(dump, size, table, count, false);
}
