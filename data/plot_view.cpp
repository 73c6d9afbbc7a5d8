// The plot view: the span kept inside the dataset, the cursors on records, and the texts of the
// readings and of the copy, written with the pyramid's extremes and sums.
#include "plot_view.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include "../common/format_bounded.h"

namespace {

// UTF-8 bytes written as escapes, so that the Windows build's literals stay what they are.
const char MINUS[] = "\xE2\x88\x92";
const char DELTA[] = "\xCE\x94";
const char COUNTER_NAME[] = "r\xC3\xA4knare";
const char* const VALUE_NAMES[3] = {"x", "y", "z"};
const char GAP[] = "   ";

long Fewest(const PlotView& view)
{
    return view.pyramid.records < PLOT_VIEW_FEWEST ? view.pyramid.records : PLOT_VIEW_FEWEST;
}

int32_t Frequency(const PlotView& view)
{
    return view.pyramid.entry.frequency;
}

const char* LineName(const PlotView& view, int line)
{
    return view.pyramid.lines == 1 ? COUNTER_NAME : VALUE_NAMES[line];
}

void AppendInteger(std::string* text, int64_t value, const char* minus)
{
    char digits[24];
    int n = 0;
    uint64_t magnitude = value < 0 ? (uint64_t)(-value) : (uint64_t)value;
    do {
        digits[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) *text += minus;
    while (n > 0) *text += digits[--n];
}

// A time of records (their count over the frequency) in seconds with three decimals, or the count
// itself at 0 Hz.
void AppendRecordTime(std::string* text, const PlotView& view, long records)
{
    int32_t frequency = Frequency(view);
    if (frequency <= 0) {
        AppendInteger(text, records, MINUS);
        return;
    }
    // Milliseconds rounded half up: (2000 n + f) / 2f.
    int64_t millis = (2000 * (int64_t)records + frequency) / (2 * (int64_t)frequency);
    AppendInteger(text, millis / 1000, MINUS);
    char fraction[8];
    FormatBounded(fraction, sizeof fraction, ",%03d", (int)(millis % 1000));
    *text += fraction;
}

void AppendMean(std::string* text, double mean)
{
    char number[48];
    FormatBounded(number, sizeof number, "%.1f", mean);
    const char* digits = number;
    if (*digits == '-') {
        ++digits;
        // A mean that rounds to nought has no sign.
        if (strtod(digits, nullptr) != 0) *text += MINUS;
    }
    for (; *digits != '\0'; ++digits) *text += *digits == '.' ? ',' : *digits;
}

// "A: t = 12,340 s   x = 1262   y = 757   z = 1755"
void AppendCursorRow(std::string* text, const PlotView& view, int cursor)
{
    long index = view.cursors[cursor];
    *text += cursor == PLOT_CURSOR_A ? "A: " : "B: ";
    *text += Frequency(view) > 0 ? "t = " : "nr = ";
    AppendRecordTime(text, view, index);
    if (Frequency(view) > 0) *text += " s";
    SampleRecord record = {0, false, {0, 0, 0}};
    PlotRecordAt(view.pyramid, index, &record);
    if (view.pyramid.lines == 1 || !record.hasValues) {
        *text += GAP;
        *text += COUNTER_NAME;
        *text += " = ";
        AppendInteger(text, record.counter, MINUS);
        return;
    }
    for (int v = 0; v < 3; ++v) {
        *text += GAP;
        *text += VALUE_NAMES[v];
        *text += " = ";
        AppendInteger(text, record.values[v], MINUS);
    }
}

// "Δt = 0,500 s   x: min −1135 / medel 12,4 / max 1755   y: ..."
void AppendBetweenRow(std::string* text, const PlotView& view)
{
    long a = view.cursors[PLOT_CURSOR_A], b = view.cursors[PLOT_CURSOR_B];
    long first = a < b ? a : b, last = a < b ? b : a;
    *text += DELTA;
    *text += Frequency(view) > 0 ? "t = " : "nr = ";
    AppendRecordTime(text, view, last - first);
    if (Frequency(view) > 0) *text += " s";
    RunExtremes extremes = PlotRunExtremes(view.pyramid, first, last + 1, nullptr);
    int64_t sums[3] = {0, 0, 0};
    long valued = 0;
    PlotRunSums(view.pyramid, first, last + 1, sums, &valued);
    if (!extremes.valued || valued == 0) {
        *text += GAP;
        *text += "inga v\xC3\xA4rden mellan A och B";
        return;
    }
    for (int l = 0; l < view.pyramid.lines; ++l) {
        *text += GAP;
        *text += LineName(view, l);
        *text += ": min ";
        AppendInteger(text, extremes.low[l], MINUS);
        *text += " / medel ";
        AppendMean(text, (double)sums[l] / (double)valued);
        *text += " / max ";
        AppendInteger(text, extremes.high[l], MINUS);
    }
}

// A record's time for the copy: seconds with up to six decimals (microseconds rounded half up,
// as the CSV files have them), trailing zeros left out.
void AppendCopyTime(std::string* text, const PlotView& view, long index, const char* decimalMark)
{
    int32_t frequency = Frequency(view);
    if (frequency <= 0) {
        AppendInteger(text, index, "-");
        return;
    }
    int64_t micro = (2000000 * (int64_t)index + frequency) / (2 * (int64_t)frequency);
    AppendInteger(text, micro / 1000000, "-");
    int fraction = (int)(micro % 1000000);
    if (fraction == 0) return;
    char digits[8];
    FormatBounded(digits, sizeof digits, "%06d", fraction);
    int n = 6;
    while (digits[n - 1] == '0') --n;
    *text += decimalMark;
    text->append(digits, (size_t)n);
}

}  // namespace

void OpenPlotView(const DatasetEntry& entry, PlotView* view)
{
    BuildPlotPyramid(entry, &view->pyramid);
    view->first = 0;
    view->count = view->pyramid.records;
    view->cursors[0] = view->cursors[1] = -1;
}

DatasetPlot PlotViewPlot(const PlotView& view, long columns, long* entriesRead)
{
    return MakeSpanPlot(view.pyramid, view.first, view.count, columns, entriesRead);
}

bool PlotViewIsWhole(const PlotView& view)
{
    return view.first == 0 && view.count == view.pyramid.records;
}

void ZoomPlotView(PlotView* view, double factor, double share)
{
    if (view->pyramid.records == 0) return;
    share = share < 0 ? 0 : share > 1 ? 1 : share;
    double anchor = view->first + share * view->count;
    long count = (long)floor(view->count * factor + 0.5);
    if (count < Fewest(*view)) count = Fewest(*view);
    if (count > view->pyramid.records) count = view->pyramid.records;
    view->count = count;
    MovePlotViewTo(view, (long)floor(anchor - share * count + 0.5));
}

void PanPlotView(PlotView* view, long records)
{
    MovePlotViewTo(view, view->first + records);
}

void MovePlotViewTo(PlotView* view, long first)
{
    long last = view->pyramid.records - view->count;
    view->first = first < 0 ? 0 : first > last ? last : first;
}

void ShowWholePlotView(PlotView* view)
{
    view->first = 0;
    view->count = view->pyramid.records;
}

bool ShowPlotViewSpan(PlotView* view, double from, double to)
{
    double frequency = Frequency(*view) > 0 ? Frequency(*view) : 1;
    double firstAt = floor(from * frequency + 1e-9), endAt = ceil(to * frequency - 1e-9);
    long records = view->pyramid.records;
    long first = firstAt < 0 ? 0 : firstAt > records ? records : (long)firstAt;
    long end = endAt < 0 ? 0 : endAt > records ? records : (long)endAt;
    if (end <= first) return false;
    long count = end - first;
    if (count < Fewest(*view)) {
        first -= (Fewest(*view) - count) / 2;
        count = Fewest(*view);
    }
    view->count = count;
    MovePlotViewTo(view, first);
    return true;
}

long PlotViewRecordAt(const PlotView& view, const DatasetPlot& plot, double share)
{
    if (view.count <= 0) return -1;
    share = share < 0 ? 0 : share > 1 ? 1 : share;
    double at = plot.time.low + share * (plot.time.high - plot.time.low);
    long index = plot.records == 1 ? 0 : (long)floor(at * plot.frequency + 0.5);
    long last = view.first + view.count - 1;
    return index < view.first ? view.first : index > last ? last : index;
}

void SetPlotCursor(PlotView* view, int cursor, long record)
{
    if (cursor < 0 || cursor > 1 || record < 0 || record >= view->pyramid.records) return;
    view->cursors[cursor] = record;
}

void ClearPlotCursors(PlotView* view)
{
    view->cursors[0] = view->cursors[1] = -1;
}

std::string PlotViewReadings(const PlotView& view)
{
    std::string text;
    for (int cursor = PLOT_CURSOR_A; cursor <= PLOT_CURSOR_B; ++cursor) {
        if (view.cursors[cursor] < 0) continue;
        if (!text.empty()) text += "\r\n";
        AppendCursorRow(&text, view, cursor);
    }
    if (view.cursors[PLOT_CURSOR_A] >= 0 && view.cursors[PLOT_CURSOR_B] >= 0) {
        text += "\r\n";
        AppendBetweenRow(&text, view);
    }
    return text;
}

std::string PlotViewCopyText(const PlotView& view, const char* decimalMark, long mostRows, long* rows)
{
    std::string text = Frequency(view) > 0 ? "t (s)" : "nr";
    text += view.pyramid.lines == 1 ? std::string("\t") + COUNTER_NAME : std::string("\tx\ty\tz");
    text += "\r\n";
    long count = view.count < mostRows ? view.count : mostRows;
    text.reserve(text.size() + (size_t)count * 26);
    // Found once; the rest follow in the payload's order.
    int32_t position = count > 0 ? PlotRecordPosition(view.pyramid, view.first) : 0;
    SampleRecord record = {0, false, {0, 0, 0}};
    for (long i = 0; i < count; ++i) {
        long index = view.first + i;
        NextSampleRecord(view.pyramid.entry, &position, &record);
        AppendCopyTime(&text, view, index, decimalMark);
        if (view.pyramid.lines == 1) {
            text += '\t';
            AppendInteger(&text, record.counter, "-");
        } else {
            for (int v = 0; v < 3; ++v) {
                text += '\t';
                if (record.hasValues) AppendInteger(&text, record.values[v], "-");
            }
        }
        text += "\r\n";
    }
    *rows = count;
    return text;
}
