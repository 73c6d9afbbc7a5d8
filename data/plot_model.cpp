// The plot model: the axes fitted to the span's records, and the lines thinned column by column
// from the extremes the pyramid finds for each column's records.
#include "plot_model.h"

#include <math.h>

#include "plot_pyramid.h"

namespace {

// The smallest of 1, 2 or 5 times a power of ten that cuts span into at most maxIntervals, and
// not below minStep.
double NiceStep(double span, int maxIntervals, double minStep)
{
    double wanted = span / maxIntervals;
    if (wanted < minStep) wanted = minStep;
    double power = pow(10.0, floor(log10(wanted)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= wanted * (1 - 1e-9)) return factor * power;
    }
    return 10 * power;
}

PlotAxis MakeAxis(double low, double high, int maxIntervals, double minStep)
{
    PlotAxis axis = {low, high, NiceStep(high - low, maxIntervals, minStep), 0};
    if (axis.step < 1) axis.decimals = (int)ceil(-log10(axis.step) - 1e-9);
    return axis;
}

PlotAxis ValueAxis(int32_t low, int32_t high)
{
    if (low == high) return MakeAxis(low - 1.0, high + 1.0, 6, 1);
    double margin = (high - low) / 20.0;
    return MakeAxis(low - margin, high + margin, 6, 1);
}

// The records of column c of columns over a span of count records: from (c * count) / columns
// rounded up, as record i falls in column (i * columns) / count rounded down.
long ColumnStart(long c, long count, long columns)
{
    return (long)(((int64_t)c * count + columns - 1) / columns);
}

void AddPoint(std::vector<PlotPoint>* run, long index, int32_t value)
{
    run->push_back({index, value});
}

// The lines of the span: per column the extremes of its records, the lower and the higher in the
// order they came (one point when one record holds both), a run broken where a counter alone
// came between the first records with values of two columns.
std::vector<PlotLine> ThinLines(const PlotPyramid& pyramid, long first, long count, long columns, long* entriesRead)
{
    std::vector<PlotLine> lines((size_t)pyramid.lines);
    bool gapPending = false, started = false;
    for (long c = 0; c < columns; ++c) {
        long start = first + ColumnStart(c, count, columns), end = first + ColumnStart(c + 1, count, columns);
        if (start >= end) continue;
        RunExtremes column = PlotRunExtremes(pyramid, start, end, entriesRead);
        if (!column.valued) {
            gapPending = gapPending || column.gap;
            continue;
        }
        bool broken = !started || gapPending || column.gapBefore;
        for (int l = 0; l < pyramid.lines; ++l) {
            std::vector<std::vector<PlotPoint>>& runs = lines[(size_t)l].runs;
            if (broken) runs.emplace_back();
            bool lowFirst = column.lowIndex[l] <= column.highIndex[l];
            if (lowFirst) AddPoint(&runs.back(), column.lowIndex[l], column.low[l]);
            else AddPoint(&runs.back(), column.highIndex[l], column.high[l]);
            if (column.lowIndex[l] == column.highIndex[l]) continue;
            if (lowFirst) AddPoint(&runs.back(), column.highIndex[l], column.high[l]);
            else AddPoint(&runs.back(), column.lowIndex[l], column.low[l]);
        }
        started = true;
        gapPending = column.gapAfter;
    }
    return lines;
}

}  // namespace

DatasetPlot MakeSpanPlot(const PlotPyramid& pyramid, long first, long count, long columns, long* entriesRead)
{
    DatasetPlot plot;
    plot.kind = pyramid.records == 0 ? PLOT_NOTHING : pyramid.lines == 3 ? PLOT_VALUES : PLOT_COUNTER;
    plot.records = pyramid.records;
    plot.first = first;
    plot.shown = count;
    plot.timed = pyramid.entry.frequency > 0;
    plot.frequency = plot.timed ? (double)pyramid.entry.frequency : 1.0;
    plot.time = plot.value = {0, 0, 0, 0};
    // Without records there is no span to fit an axis to.
    if (plot.kind == PLOT_NOTHING || count <= 0) return plot;
    plot.time = MakeAxis((double)first / plot.frequency, (double)(first + count) / plot.frequency, 10,
                         plot.timed ? 0 : 1);
    RunExtremes shown = PlotRunExtremes(pyramid, first, first + count, entriesRead);
    int32_t low = shown.low[0], high = shown.high[0];
    for (int l = 1; l < pyramid.lines; ++l) {
        if (shown.low[l] < low) low = shown.low[l];
        if (shown.high[l] > high) high = shown.high[l];
    }
    // A span of counters alone among values has no values to fit: the whole dataset's range.
    if (!shown.valued) {
        low = pyramid.low[0], high = pyramid.high[0];
        for (int l = 1; l < pyramid.lines; ++l) {
            if (pyramid.low[l] < low) low = pyramid.low[l];
            if (pyramid.high[l] > high) high = pyramid.high[l];
        }
    }
    plot.value = ValueAxis(low, high);
    plot.lines = ThinLines(pyramid, first, count, columns < 1 ? 1 : columns, entriesRead);
    return plot;
}

DatasetPlot MakeDatasetPlot(const DatasetEntry& entry, long columns)
{
    PlotPyramid pyramid;
    BuildPlotPyramid(entry, &pyramid);
    return MakeSpanPlot(pyramid, 0, pyramid.records, columns, nullptr);
}

double PlotRecordTime(const DatasetPlot& plot, long index)
{
    double at = plot.records == 1 ? index + 0.5 : (double)index;
    return at / plot.frequency;
}

std::vector<double> AxisTicks(const PlotAxis& axis)
{
    std::vector<double> ticks;
    long first = (long)ceil(axis.low / axis.step - 1e-9), last = (long)floor(axis.high / axis.step + 1e-9);
    for (long k = first; k <= last; ++k) ticks.push_back((double)k * axis.step);
    return ticks;
}
