// The lowest and the highest values of a dataset's records kept over blocks of records, each level
// 16 times coarser than the one below, so that the extremes of any run of records are found from
// a few blocks and the records at its ends, not from every record. Built in one pass over the
// records, which also surveys them (how many, which hold values, their range).
#ifndef ZELKORVA_PLOT_PYRAMID_H
#define ZELKORVA_PLOT_PYRAMID_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "dump_decoder.h"
#include "sample_records.h"

// The records the plot's passes have decoded since the process started: the pyramid's build and
// the records read at the ends of a run. For the tests and benchmarks that hold how often a plot
// reads its dataset; written by this module alone.
extern int64_t PlotRecordsRead;

// One level of the pyramid: per block the lowest and the highest value of each line, and for the
// values the block's breaks (PYRAMID_* flags).
struct PyramidLevel {
    long blockRecords;
    std::vector<int16_t> extremes;  // per block: lines lows, then lines highs
    std::vector<uint8_t> flags;     // per block, for the three values only
};

struct PlotPyramid {
    DatasetEntry entry;
    long records = 0;
    long withValues = 0;
    // The lines: the three values when any record holds them, else the counter (records > 0).
    int lines = 0;
    int32_t low[3] = {0, 0, 0}, high[3] = {0, 0, 0};  // each line's range over every record
    int32_t recordBytes = 0;            // the bytes of every record but the last; 0 when they differ
    std::vector<int32_t> blockOffsets;  // where each block of the finest level starts, when they differ
    std::vector<PyramidLevel> levels;   // finest first; none for a small dataset
    // Every SUM_BLOCK records: the sum of each line up to there and the records with values.
    std::vector<int64_t> prefixSums;
};

// What a run of records holds, per line: its lowest and highest value and the first record that
// has each (the first of equals).
struct RunExtremes {
    bool valued;     // a record of the run holds the lines' values (for the counter: any record)
    bool gap;        // a record holds a counter alone (values only)
    bool gapBefore;  // a counter alone comes before the first record with values, or the run has none
    bool gapAfter;   // a counter alone comes after the first record with values
    int32_t low[3], high[3];
    long lowIndex[3], highIndex[3];
};

// Builds the pyramid of the entry, whose payload must stay in place while the pyramid is used.
// Its memory is at most an eighth of the payload's bytes.
void BuildPlotPyramid(const DatasetEntry& entry, PlotPyramid* pyramid);

// The bytes the pyramid's levels, offsets and sums take.
size_t PlotPyramidBytes(const PlotPyramid& pyramid);

// The extremes of records first to end - 1 (0 <= first < end <= records). entriesRead (may be
// null) is increased by the blocks and records read.
RunExtremes PlotRunExtremes(const PlotPyramid& pyramid, long first, long end, long* entriesRead);

// The sums of each line's values over records first to end - 1 and the records with values
// among them.
void PlotRunSums(const PlotPyramid& pyramid, long first, long end, int64_t sums[3], long* valued);

// Where record index (below records) starts in the payload.
int32_t PlotRecordPosition(const PlotPyramid& pyramid, long index);

// Reads record index (below records) into *record.
void PlotRecordAt(const PlotPyramid& pyramid, long index, SampleRecord* record);

#endif
