// An SVG plot of one dataset: its three values, or its counter when its records hold nothing
// else, against time.
#ifndef ZELKORVA_SVG_PLOT_H
#define ZELKORVA_SVG_PLOT_H

#include <stdint.h>
#include <stdio.h>

#include "../data/dump_decoder.h"

// What the plot of a dataset shows.
enum DatasetPlotKind {
    PLOT_NOTHING,  // the payload holds no sample record: nothing to plot
    PLOT_VALUES,   // the three values, one line each; records with a counter alone leave gaps
    PLOT_COUNTER   // every record holds a counter alone: the counter (0 to 16383) as one line
};

// What WriteDatasetSvg draws for the dataset, found without writing anything, so a caller can
// say "nothing to plot" before it makes a file.
DatasetPlotKind DatasetPlotKindOf(const DatasetEntry& entry);

// Writes the plot to an open stream and returns what it shows. For PLOT_NOTHING not one byte is
// written: the caller reports that there is nothing to plot and keeps no file. Otherwise a fixed
// 900 x 480 canvas with the dataset's id, frequency and record count in the title, a value axis
// fitted to the data with ticks at 1, 2 or 5 times a power of ten, and a time axis in seconds
// (record index / frequency) over the dataset's duration (records / frequency), or over the
// record index when the frequency is 0. Each line keeps, per pixel column, the lowest and the
// highest value falling in it, so any dataset gives at most a few thousand points per line and
// its peaks stay. Write errors are left on the stream for ferror.
DatasetPlotKind WriteDatasetSvg(FILE* out, const DatasetEntry& entry);

// Writes the plot to the file at path, replacing a file there, under a temporary name beside it
// that takes its place only once every byte is written: 0, or the file module's result with the
// system's error number.
int32_t SaveDatasetSvgFile(const char* path, const DatasetEntry& entry, uint32_t* systemError);

#endif
