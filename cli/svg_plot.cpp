// The SVG plot: a fixed canvas, a value axis fitted to the data, a time axis over the dataset's
// duration, and lines thinned to two points per pixel column.
#include "svg_plot.h"

#include <math.h>

#include <vector>

#include "../common/files.h"
#include "../data/sample_records.h"

namespace {

const double WIDTH = 900, HEIGHT = 480;
const double LEFT = 70, RIGHT = 20, TOP = 50, BOTTOM = 50;
const double PLOT_LEFT = LEFT, PLOT_RIGHT = WIDTH - RIGHT, PLOT_TOP = TOP, PLOT_BOTTOM = HEIGHT - BOTTOM;
// One column per pixel of the plot area's width.
const long COLUMNS = (long)(WIDTH - LEFT - RIGHT);
const char* const VALUE_COLOURS[3] = {"#c83c32", "#28964a", "#285ab4"};
const char* const COUNTER_COLOUR = "#7a3c9a";

// What the first pass finds: the records and the range of what is drawn.
struct Survey {
    long records = 0;
    long withValues = 0;
    int32_t valueLow = 0, valueHigh = 0;
    int32_t counterLow = 0, counterHigh = 0;
};

Survey SurveyRecords(const DatasetEntry& entry)
{
    Survey survey;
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

DatasetPlotKind KindOf(const Survey& survey)
{
    if (survey.records == 0) return PLOT_NOTHING;
    return survey.withValues > 0 ? PLOT_VALUES : PLOT_COUNTER;
}

// An axis from low to high with a tick every step, its labels with that many decimal places.
struct Axis {
    double low, high;
    double step;
    int decimals;
};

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

Axis MakeAxis(double low, double high, int maxIntervals, double minStep)
{
    Axis axis = {low, high, NiceStep(high - low, maxIntervals, minStep), 0};
    if (axis.step < 1) axis.decimals = (int)ceil(-log10(axis.step) - 1e-9);
    return axis;
}

// The value axis over the data with a twentieth of its span to spare on each side; a constant
// signal gets one unit either way so that its line sits inside the frame.
Axis ValueAxis(int32_t low, int32_t high)
{
    if (low == high) return MakeAxis(low - 1.0, high + 1.0, 6, 1);
    double margin = (high - low) / 20.0;
    return MakeAxis(low - margin, high + margin, 6, 1);
}

// The ticks of an axis: every multiple of its step between its ends.
std::vector<double> Ticks(const Axis& axis)
{
    std::vector<double> ticks;
    long first = (long)ceil(axis.low / axis.step - 1e-9), last = (long)floor(axis.high / axis.step + 1e-9);
    for (long k = first; k <= last; ++k) ticks.push_back((double)k * axis.step);
    return ticks;
}

double XOf(const Axis& axis, double at)
{
    return PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * (at - axis.low) / (axis.high - axis.low);
}

double YOf(const Axis& axis, double value)
{
    return PLOT_BOTTOM - (PLOT_BOTTOM - PLOT_TOP) * (value - axis.low) / (axis.high - axis.low);
}

// One point of a line: a record's index and the value drawn for it.
struct Point {
    long index;
    int32_t value;
};

// A line thinned as it is fed: the records of one pixel column make one bucket, which keeps the
// lowest and the highest value in the order they came. A record with a counter alone breaks the
// line; inside a column the break falls at the column's end, less than a pixel late.
struct ThinnedLine {
    std::vector<std::vector<Point>> runs;  // one polyline each
    bool gapPending = false;
    bool bucketOpen = false;
    bool bucketBrokenBefore = false;
    long bucketColumn = 0;
    Point lowest = {0, 0}, highest = {0, 0};
};

void FlushBucket(ThinnedLine* line)
{
    if (!line->bucketOpen) return;
    if (line->bucketBrokenBefore || line->runs.empty()) line->runs.emplace_back();
    std::vector<Point>& run = line->runs.back();
    bool lowFirst = line->lowest.index <= line->highest.index;
    run.push_back(lowFirst ? line->lowest : line->highest);
    if (line->lowest.index != line->highest.index) run.push_back(lowFirst ? line->highest : line->lowest);
    line->bucketOpen = false;
}

void AddPoint(ThinnedLine* line, long column, Point point)
{
    if (!line->bucketOpen || column != line->bucketColumn) {
        FlushBucket(line);
        line->bucketOpen = true;
        line->bucketBrokenBefore = line->gapPending;
        line->gapPending = false;
        line->bucketColumn = column;
        line->lowest = line->highest = point;
        return;
    }
    if (point.value < line->lowest.value) line->lowest = point;
    if (point.value > line->highest.value) line->highest = point;
}

void AddGap(ThinnedLine* line)
{
    line->gapPending = true;
}

// The second pass: the records fed into the lines, one for the counter or three for the values.
std::vector<ThinnedLine> ThinLines(const DatasetEntry& entry, DatasetPlotKind kind, long records)
{
    std::vector<ThinnedLine> lines(kind == PLOT_COUNTER ? 1 : 3);
    SampleRecord record;
    int32_t position = 0;
    for (long index = 0; NextSampleRecord(entry, &position, &record); ++index) {
        long column = (long)((double)index * COLUMNS / records);
        if (column >= COLUMNS) column = COLUMNS - 1;
        if (kind == PLOT_COUNTER) {
            AddPoint(&lines[0], column, {index, (int32_t)record.counter});
            continue;
        }
        for (int v = 0; v < 3; ++v) {
            if (record.hasValues) AddPoint(&lines[v], column, {index, record.values[v]});
            else AddGap(&lines[v]);
        }
    }
    for (ThinnedLine& line : lines) FlushBucket(&line);
    return lines;
}

void WriteAxes(FILE* out, const Axis& time, const Axis& value, const char* timeTitle, const char* valueTitle)
{
    std::vector<double> timeTicks = Ticks(time), valueTicks = Ticks(value);
    fprintf(out, "<g class=\"grid\" stroke=\"#e4e4e4\" stroke-width=\"1\">\n");
    for (double v : valueTicks)
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", PLOT_LEFT, YOf(value, v), PLOT_RIGHT,
                YOf(value, v));
    fprintf(out, "</g>\n<g class=\"axes\" stroke=\"#888\" stroke-width=\"1\">\n");
    for (double v : valueTicks)
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", PLOT_LEFT - 5, YOf(value, v),
                PLOT_LEFT, YOf(value, v));
    for (double t : timeTicks)
        fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", XOf(time, t), PLOT_BOTTOM,
                XOf(time, t), PLOT_BOTTOM + 5);
    fprintf(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\"/>\n", PLOT_LEFT, PLOT_TOP,
            PLOT_RIGHT - PLOT_LEFT, PLOT_BOTTOM - PLOT_TOP);
    fprintf(out, "</g>\n<g class=\"value-labels\" fill=\"#333\" text-anchor=\"end\">\n");
    for (double v : valueTicks)
        fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%.*f</text>\n", PLOT_LEFT - 8, YOf(value, v) + 4, value.decimals, v);
    fprintf(out, "</g>\n<g class=\"time-labels\" fill=\"#333\" text-anchor=\"middle\">\n");
    for (double t : timeTicks)
        fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%.*f</text>\n", XOf(time, t), PLOT_BOTTOM + 20, time.decimals, t);
    fprintf(out, "</g>\n<g class=\"axis-titles\" fill=\"#333\" text-anchor=\"middle\">\n");
    fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", (PLOT_LEFT + PLOT_RIGHT) / 2, HEIGHT - 8, timeTitle);
    fprintf(out, "<text transform=\"translate(16 %.1f) rotate(-90)\">%s</text>\n", (PLOT_TOP + PLOT_BOTTOM) / 2,
            valueTitle);
    fprintf(out, "</g>\n");
}

void WriteLine(FILE* out, const ThinnedLine& line, const char* colour, const Axis& time, const Axis& value,
               double frequency)
{
    fprintf(out, "<g fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\" stroke-linecap=\"round\">\n", colour);
    for (const std::vector<Point>& run : line.runs) {
        fprintf(out, "<polyline points=\"");
        for (size_t i = 0; i < run.size(); ++i)
            fprintf(out, i == 0 ? "%.1f,%.1f" : " %.1f,%.1f", XOf(time, (double)run[i].index / frequency),
                    YOf(value, run[i].value));
        // A lone point between gaps is drawn as a segment of no length, which the round caps
        // show as a dot; a polyline of one point would show nothing.
        if (run.size() == 1)
            fprintf(out, " %.1f,%.1f", XOf(time, (double)run[0].index / frequency), YOf(value, run[0].value));
        fprintf(out, "\"/>\n");
    }
    fprintf(out, "</g>\n");
}

// A legend entry in the top margin: entry from the right-hand end, each 88 wide.
void WriteLegendEntry(FILE* out, int fromRight, const char* colour, const char* label)
{
    double x = PLOT_RIGHT - 88.0 * (fromRight + 1) + 8;
    fprintf(out, "<line x1=\"%.1f\" y1=\"38\" x2=\"%.1f\" y2=\"38\" stroke=\"%s\" stroke-width=\"3\"/>\n", x, x + 20,
            colour);
    fprintf(out, "<text x=\"%.1f\" y=\"42\" fill=\"#333\">%s</text>\n", x + 25, label);
}

}  // namespace

DatasetPlotKind DatasetPlotKindOf(const DatasetEntry& entry)
{
    return KindOf(SurveyRecords(entry));
}

DatasetPlotKind WriteDatasetSvg(FILE* out, const DatasetEntry& entry)
{
    Survey survey = SurveyRecords(entry);
    DatasetPlotKind kind = KindOf(survey);
    if (kind == PLOT_NOTHING) return kind;

    // Record i stands for the time from i / frequency to (i + 1) / frequency, so the axis covers
    // the dataset's duration; without a frequency the record index takes the place of time.
    bool timed = entry.frequency > 0;
    double frequency = timed ? (double)entry.frequency : 1.0;
    Axis time = MakeAxis(0, (double)survey.records / frequency, 10, timed ? 0 : 1);
    bool counter = kind == PLOT_COUNTER;
    Axis value = counter ? ValueAxis(survey.counterLow, survey.counterHigh)
                         : ValueAxis(survey.valueLow, survey.valueHigh);

    fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
            WIDTH, HEIGHT, WIDTH, HEIGHT);
    fprintf(out, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
    fprintf(out, "<text x=\"%.0f\" y=\"24\" font-size=\"16\">Dataset %d, sample frequency %d Hz, %ld records</text>\n",
            LEFT, (int)entry.id, (int)entry.frequency, survey.records);
    WriteAxes(out, time, value, timed ? "time (s)" : "record index (sample frequency 0 Hz)",
              counter ? "counter (the records hold no values)" : "value");

    std::vector<ThinnedLine> lines = ThinLines(entry, kind, survey.records);
    if (counter) {
        WriteLine(out, lines[0], COUNTER_COLOUR, time, value, frequency);
        WriteLegendEntry(out, 0, COUNTER_COLOUR, "counter");
    } else {
        static const char* const LABELS[3] = {"value 1", "value 2", "value 3"};
        for (int v = 0; v < 3; ++v) {
            WriteLine(out, lines[v], VALUE_COLOURS[v], time, value, frequency);
            WriteLegendEntry(out, 2 - v, VALUE_COLOURS[v], LABELS[v]);
        }
    }
    fprintf(out, "</svg>\n");
    return kind;
}

static void WriteOnePlot(FILE* out, const void* entry)
{
    WriteDatasetSvg(out, *(const DatasetEntry*)entry);
}

int32_t SaveDatasetSvgFile(const char* path, const DatasetEntry& entry, uint32_t* systemError)
{
    return WriteFileBeside(path, BINARY_FILE, WriteOnePlot, &entry, systemError);
}
