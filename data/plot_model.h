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
    long records;  // the dataset's
    long first, shown;  // the span drawn: records first to first + shown - 1
    // Record i stands for the time from i / frequency to (i + 1) / frequency in seconds; without
    // a frequency (timed false, frequency 1) the record index takes the place of time.
    bool timed;
    double frequency;
    PlotAxis time;   // the span's time, at most 10 intervals
    PlotAxis value;  // the records shown with a twentieth of their span to spare on each side, at most 6
                     // intervals; a constant one unit either way
    std::vector<PlotLine> lines;  // the counter's alone, or the three values'
};

struct PlotPyramid;

// The plot of the records first to first + count - 1 over columns pixel columns: each line keeps,
// per column, the lowest and the highest value that falls in it, in the order they came, so a
// line has at most two points a column and keeps its peaks; inside a column a break falls at the
// column's end. What it shows (the kind) is the whole dataset's. For PLOT_NOTHING there are no
// lines and the axes are all 0. entriesRead (may be null) is increased by the pyramid's blocks
// and the records read.
DatasetPlot MakeSpanPlot(const PlotPyramid& pyramid, long first, long count, long columns, long* entriesRead);

// The plot of the whole dataset over columns pixel columns (MakeSpanPlot of every record).
DatasetPlot MakeDatasetPlot(const DatasetEntry& entry, long columns);

// Where a record is drawn on the time axis: at the start of its time, or in the middle of it when
// it is the dataset's only record, which would otherwise sit on the frame.
double PlotRecordTime(const DatasetPlot& plot, long index);

// The ticks of an axis: every multiple of its step between its ends.
std::vector<double> AxisTicks(const PlotAxis& axis);

#endif
