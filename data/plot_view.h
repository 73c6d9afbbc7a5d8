// A dataset's plot as a viewer shows it: the span of records shown (zoomed and panned), two
// cursors on records, the readings at the cursors and between them, and the records shown as
// text for a spreadsheet. The plot of the whole span is the dataset's plot (MakeDatasetPlot).
#ifndef ZELKORVA_PLOT_VIEW_H
#define ZELKORVA_PLOT_VIEW_H

#include <string>

#include "dump_decoder.h"
#include "plot_model.h"
#include "plot_pyramid.h"

// The fewest records a span shows (or every record of a smaller dataset).
const long PLOT_VIEW_FEWEST = 10;
// The most rows the copy of the records shown holds.
const long PLOT_VIEW_MOST_ROWS = 1000000;

enum { PLOT_CURSOR_A = 0, PLOT_CURSOR_B = 1 };

struct PlotView {
    PlotPyramid pyramid;
    long first = 0, count = 0;  // the span shown: records first to first + count - 1
    long cursors[2] = {-1, -1};  // the record under cursor A and B, or -1
};

// Opens the view of the entry (its payload must stay in place while the view is used) on the
// whole dataset, without cursors; builds its pyramid.
void OpenPlotView(const DatasetEntry& entry, PlotView* view);

// The plot of the span shown over columns pixel columns. entriesRead as for MakeSpanPlot.
DatasetPlot PlotViewPlot(const PlotView& view, long columns, long* entriesRead);

// Whether the view shows every record: its plot is then the dataset's.
bool PlotViewIsWhole(const PlotView& view);

// Zooms by factor (0.5 shows half as many records, 2 twice as many) about the point at share
// (0 at the span's start, 1 at its end), which stays where it is; the span keeps to at least
// PLOT_VIEW_FEWEST records and at most the whole dataset, and inside the dataset.
void ZoomPlotView(PlotView* view, double factor, double share);

// Moves the span by records (negative towards the start), stopping at the dataset's ends.
void PanPlotView(PlotView* view, long records);

// Makes first the span's first record, as far as the dataset's ends allow.
void MovePlotViewTo(PlotView* view, long first);

// Shows the whole dataset again; the cursors stay.
void ShowWholePlotView(PlotView* view);

// Shows the records whose time (seconds, or the record index at 0 Hz) from their start to their
// end meets from to to, widened about its middle to at least PLOT_VIEW_FEWEST records. False,
// with the view as it was, when no record's time meets the span.
bool ShowPlotViewSpan(PlotView* view, double from, double to);

// The record nearest the point at share of the span (0 its start, 1 its end), inside the span.
long PlotViewRecordAt(const PlotView& view, const DatasetPlot& plot, double share);

// Puts cursor A or B on record (inside the dataset), or takes both away.
void SetPlotCursor(PlotView* view, int cursor, long record);
void ClearPlotCursors(PlotView* view);

// The readings, UTF-8, one line a row joined by CR LF; empty without a cursor. A cursor's record:
// "A: t = 12,340 s   x = 1262   y = 757   z = 1755" (a counter alone "räknare = 123"; at 0 Hz
// "A: nr = 1234"); with both, a row "Δt = 0,500 s" followed by each line's
// "x: min −1135 / medel 12,4 / max 1755" over the records from one cursor to the other.
std::string PlotViewReadings(const PlotView& view);

// The records shown as text for a spreadsheet, UTF-8: a header "t (s)\tx\ty\tz" (counters alone
// "t (s)\träknare", at 0 Hz "nr" for the time), a row a record with its time and values
// separated by tabs, each line ended by CR LF, decimalMark between the whole seconds and their
// fraction. At most mostRows rows; *rows gets the rows written.
std::string PlotViewCopyText(const PlotView& view, const char* decimalMark, long mostRows, long* rows);

#endif
