// The dump format and its decoder: a dump is a run of dataset records laid end to end, each a
// 5-byte header (id, frequency in Hz, 24-bit big-endian payload length L) followed by L bytes.
#ifndef ZELKORVA_DUMP_DECODER_H
#define ZELKORVA_DUMP_DECODER_H

#include <stdint.h>

// One decoded dataset. data points into the dump; the entry does not own it.
struct DatasetEntry {
    int32_t id;         // 0..255
    int32_t frequency;  // 0..255, in Hz
    int32_t length;     // payload bytes
    const unsigned char* data;
};

enum { DATASET_TABLE_CAPACITY = 256, RECORD_HEADER_SIZE = 5 };

// The most bytes a dump holds: the logger announces its dump's length in 3 bytes.
enum { LARGEST_DUMP_BYTES = 0xFFFFFF };

// A record's header as the dump holds it.
struct RecordHeader {
    int32_t id;         // byte 0
    int32_t frequency;  // byte 1, in Hz
    int32_t announced;  // bytes 2 to 4, big-endian: the payload length the header announces
};

// The one reader of a record's header: the RECORD_HEADER_SIZE bytes at header, each taken as an
// unsigned value.
RecordHeader ReadRecordHeader(const unsigned char* header);

// The table the download fills, and the number of valid entries in it.
extern DatasetEntry DatasetTable[DATASET_TABLE_CAPACITY];
extern int32_t DatasetCount;

// Splits the size bytes at dump into datasets, stored in dump order from table[0]. *count is the
// table's capacity on entry and the number of entries stored on return. Every stored payload lies
// inside the dump: a final record whose payload the dump's end cuts short is kept with the bytes
// that arrived, a final header of fewer than 5 bytes is dropped, and records beyond the capacity
// are not stored; each of these writes a notice to the log. Five log lines per stored record.
// Returns 0, also for an empty dump; ERR_INVALID_ARG, with no effect, when dump is null, size is
// negative, table or count is null, or the capacity is below 1 (checked in that order).
int32_t DecodeDump(const unsigned char* dump, int32_t size, DatasetEntry* table, int32_t* count);

// DecodeDump without a line to the log, for a second look at a dump that has been listed already.
int32_t DecodeDumpSilently(const unsigned char* dump, int32_t size, DatasetEntry* table, int32_t* count);

#endif
