// The plot of one dataset as numbers, before anything is drawn: what it shows, a time axis over
// the dataset's duration and a value axis fitted to the data, and its lines thinned to the lowest
// and the highest value of each pixel column.
#ifndef ZELKORVA_PLOT_MODEL_H
#define ZELKORVA_PLOT_MODEL_H

#include <stdint.h>

#include <vector>

#include "dump_decoder.h"

// What the plot of a dataset shows.
enum DatasetPlotKind {
    PLOT_NOTHING,  // the payload holds no sample record: nothing to plot
    PLOT_VALUES,   // the three values, one line each; records with a counter alone leave gaps
    PLOT_COUNTER   // every record holds a counter alone: the counter (0 to 16383) as one line
};

// An axis from low to high with a tick at every multiple of step between them, its labels with
// that many decimal places.
struct PlotAxis {
    double low, high;
    double step;
    int decimals;
};

// One point of a line: a record's index and the value drawn for it.
struct PlotPoint {
    long index;
    int32_t value;
};

// A line as polylines: a record with a counter alone breaks a line of values.
struct PlotLine {
    std::vector<std::vector<PlotPoint>> runs;
};

struct DatasetPlot {
    DatasetPlotKind kind;
    long records;
    // Record i stands for the time from i / frequency to (i + 1) / frequency in seconds; without
    // a frequency (timed false, frequency 1) the record index takes the place of time.
    bool timed;
    double frequency;
    PlotAxis time;   // 0 to the dataset's duration, at most 10 intervals
    PlotAxis value;  // the data with a twentieth of its span to spare on each side, at most 6 intervals;
                     // a constant one unit either way
    std::vector<PlotLine> lines;  // the counter's alone, or the three values'
};

// What the dataset's plot shows, found without thinning anything.
DatasetPlotKind DatasetPlotKindOf(const DatasetEntry& entry);

// The plot of the dataset over columns pixel columns: each line keeps, per column, the lowest and
// the highest value that falls in it, in the order they came, so a line has at most two points a
// column and keeps its peaks; inside a column a break falls at the column's end. For PLOT_NOTHING
// there are no lines and the axes are all 0.
DatasetPlot MakeDatasetPlot(const DatasetEntry& entry, long columns);

// The ticks of an axis: every multiple of its step between its ends.
std::vector<double> AxisTicks(const PlotAxis& axis);

#endif
