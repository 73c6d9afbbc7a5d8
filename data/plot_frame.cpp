// The plot frame's arithmetic: linear maps from the axes to pixel columns and rows.
#include "plot_frame.h"

#include <math.h>

#include "../common/format_bounded.h"

static int Nearest(double pixel)
{
    return (int)floor(pixel + 0.5);
}

// Where at lies between low and high, 0 to 1; 0 for an axis without a span.
static double Share(double low, double high, double at)
{
    return high > low ? (at - low) / (high - low) : 0;
}

long PlotFrameColumns(const PlotFrame& frame)
{
    long columns = (long)frame.right - frame.left + 1;
    return columns > 0 ? columns : 1;
}

int PlotFrameX(const PlotFrame& frame, const PlotAxis& time, double at)
{
    return frame.left + Nearest((frame.right - frame.left) * Share(time.low, time.high, at));
}

int PlotFrameRecordX(const PlotFrame& frame, const DatasetPlot& plot, long index)
{
    return PlotFrameX(frame, plot.time, PlotRecordTime(plot, index));
}

double PlotFrameShare(const PlotFrame& frame, int x)
{
    if (frame.right <= frame.left) return 0;
    double share = (double)(x - frame.left) / (frame.right - frame.left);
    return share < 0 ? 0 : share > 1 ? 1 : share;
}

int PlotFrameY(const PlotFrame& frame, const PlotAxis& value, double at)
{
    return frame.bottom - Nearest((frame.bottom - frame.top) * Share(value.low, value.high, at));
}

void FormatTickLabel(char* text, size_t capacity, double value, int decimals, char decimalMark)
{
    FormatBounded(text, capacity, "%.*f", decimals, value);
    for (char* c = text; *c != '\0'; ++c)
        if (*c == '.') *c = decimalMark;
}
