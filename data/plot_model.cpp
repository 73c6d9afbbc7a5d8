// The plot model: a first pass over the records for their number and range, the axes, and a
// second pass that feeds the records into the thinned lines.
#include "plot_model.h"

#include <math.h>

#include "sample_records.h"

namespace {

// What the first pass finds: the records and the range of what is drawn.
struct RecordSurvey {
    long records = 0;
    long withValues = 0;
    int32_t valueLow = 0, valueHigh = 0;
    int32_t counterLow = 0, counterHigh = 0;
};

RecordSurvey SurveyRecords(const DatasetEntry& entry)
{
    RecordSurvey survey;
    SampleRecord record;
    int32_t position = 0;
    while (NextSampleRecord(entry, &position, &record)) {
        int32_t counter = (int32_t)record.counter;
        if (survey.records == 0 || counter < survey.counterLow) survey.counterLow = counter;
        if (survey.records == 0 || counter > survey.counterHigh) survey.counterHigh = counter;
        ++survey.records;
        if (!record.hasValues) continue;
        for (int v = 0; v < 3; ++v) {
            int32_t value = record.values[v];
            if ((survey.withValues == 0 && v == 0) || value < survey.valueLow) survey.valueLow = value;
            if ((survey.withValues == 0 && v == 0) || value > survey.valueHigh) survey.valueHigh = value;
        }
        ++survey.withValues;
    }
    return survey;
}

DatasetPlotKind KindOf(const RecordSurvey& survey)
{
    if (survey.records == 0) return PLOT_NOTHING;
    return survey.withValues > 0 ? PLOT_VALUES : PLOT_COUNTER;
}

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

// A line thinned as it is fed: the records of one pixel column make one bucket, which keeps the
// lowest and the highest value in the order they came.
struct ThinnedLine {
    PlotLine line;
    bool gapPending = false;
    bool bucketOpen = false;
    bool bucketBrokenBefore = false;
    long bucketColumn = 0;
    PlotPoint lowest = {0, 0}, highest = {0, 0};
};

void FlushBucket(ThinnedLine* thinned)
{
    if (!thinned->bucketOpen) return;
    std::vector<std::vector<PlotPoint>>& runs = thinned->line.runs;
    if (thinned->bucketBrokenBefore || runs.empty()) runs.emplace_back();
    std::vector<PlotPoint>& run = runs.back();
    bool lowFirst = thinned->lowest.index <= thinned->highest.index;
    run.push_back(lowFirst ? thinned->lowest : thinned->highest);
    if (thinned->lowest.index != thinned->highest.index) run.push_back(lowFirst ? thinned->highest : thinned->lowest);
    thinned->bucketOpen = false;
}

void AddPoint(ThinnedLine* thinned, long column, PlotPoint point)
{
    if (!thinned->bucketOpen || column != thinned->bucketColumn) {
        FlushBucket(thinned);
        thinned->bucketOpen = true;
        thinned->bucketBrokenBefore = thinned->gapPending;
        thinned->gapPending = false;
        thinned->bucketColumn = column;
        thinned->lowest = thinned->highest = point;
        return;
    }
    if (point.value < thinned->lowest.value) thinned->lowest = point;
    if (point.value > thinned->highest.value) thinned->highest = point;
}

// The second pass: the records fed into the lines, one for the counter or three for the values.
std::vector<PlotLine> ThinLines(const DatasetEntry& entry, DatasetPlotKind kind, long records, long columns)
{
    std::vector<ThinnedLine> thinned(kind == PLOT_COUNTER ? 1 : 3);
    SampleRecord record;
    int32_t position = 0;
    for (long index = 0; NextSampleRecord(entry, &position, &record); ++index) {
        long column = (long)((double)index * columns / records);
        if (column >= columns) column = columns - 1;
        if (kind == PLOT_COUNTER) {
            AddPoint(&thinned[0], column, {index, (int32_t)record.counter});
            continue;
        }
        for (int v = 0; v < 3; ++v) {
            if (record.hasValues) AddPoint(&thinned[v], column, {index, record.values[v]});
            else thinned[v].gapPending = true;
        }
    }
    std::vector<PlotLine> lines;
    for (ThinnedLine& line : thinned) {
        FlushBucket(&line);
        lines.push_back(std::move(line.line));
    }
    return lines;
}

}  // namespace

DatasetPlotKind DatasetPlotKindOf(const DatasetEntry& entry)
{
    return KindOf(SurveyRecords(entry));
}

DatasetPlot MakeDatasetPlot(const DatasetEntry& entry, long columns)
{
    RecordSurvey survey = SurveyRecords(entry);
    DatasetPlot plot;
    plot.kind = KindOf(survey);
    plot.records = survey.records;
    plot.timed = entry.frequency > 0;
    plot.frequency = plot.timed ? (double)entry.frequency : 1.0;
    plot.time = plot.value = {0, 0, 0, 0};
    // Without records there is no span to fit an axis to.
    if (plot.kind == PLOT_NOTHING) return plot;
    plot.time = MakeAxis(0, (double)survey.records / plot.frequency, 10, plot.timed ? 0 : 1);
    plot.value = plot.kind == PLOT_COUNTER ? ValueAxis(survey.counterLow, survey.counterHigh)
                                           : ValueAxis(survey.valueLow, survey.valueHigh);
    plot.lines = ThinLines(entry, plot.kind, survey.records, columns);
    return plot;
}

std::vector<double> AxisTicks(const PlotAxis& axis)
{
    std::vector<double> ticks;
    long first = (long)ceil(axis.low / axis.step - 1e-9), last = (long)floor(axis.high / axis.step + 1e-9);
    for (long k = first; k <= last; ++k) ticks.push_back((double)k * axis.step);
    return ticks;
}
