// Where a dataset's plot (plot_model.h) lands on a grid of pixels: the plot area's columns, the x of
// a record and of a time, the y of a value, and the text of a tick.
#ifndef ZELKORVA_PLOT_FRAME_H
#define ZELKORVA_PLOT_FRAME_H

#include <stddef.h>

#include "plot_model.h"

// The plot area: its first and last pixel column (left, right) and row (top, bottom), inclusive.
// The time axis runs from left to right, the value axis from bottom up to top.
struct PlotFrame {
    int left, top, right, bottom;
};

// The pixel columns of the area, the number of columns to thin the plot's lines to; at least 1.
long PlotFrameColumns(const PlotFrame& frame);

// The column of a time (seconds, or the record index at 0 Hz) on the time axis, rounded to the
// nearest pixel.
int PlotFrameX(const PlotFrame& frame, const PlotAxis& time, double at);

// The column of a record: where the plot draws it on the time axis (PlotRecordTime).
int PlotFrameRecordX(const PlotFrame& frame, const DatasetPlot& plot, long index);

// Where column x lies across the area: 0 at its left column, 1 at its right one, kept to 0 to 1.
double PlotFrameShare(const PlotFrame& frame, int x);

// The row of a value on the value axis, rounded to the nearest pixel.
int PlotFrameY(const PlotFrame& frame, const PlotAxis& value, double at);

// A tick's label: the value with the axis's decimal places, written with decimalMark.
void FormatTickLabel(char* text, size_t capacity, double value, int decimals, char decimalMark);

#endif
