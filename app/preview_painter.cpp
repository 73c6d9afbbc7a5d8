// The preview's painter: background, notice, legend, grid, axes with their labels, the lines.
#include "preview_painter.h"

#include <string.h>

#include <vector>

#include "../common/format_bounded.h"

namespace {

// The SVG drawing's colours, so both pictures of a dataset look alike.
const COLORREF VALUE_COLOURS[3] = {RGB(200, 60, 50), RGB(40, 150, 74), RGB(40, 90, 180)};
const COLORREF COUNTER_COLOUR = RGB(122, 60, 154);
const COLORREF BACKGROUND = RGB(255, 255, 255);
const COLORREF GRID_COLOUR = RGB(228, 228, 228);
const COLORREF AXIS_COLOUR = RGB(136, 136, 136);
const COLORREF TEXT_COLOUR = RGB(51, 51, 51);
const COLORREF NOTICE_COLOUR = RGB(170, 30, 30);

// Rows and margins, in pixels; a text row is as high as the dialog font's cell.
const int TEXT_HEIGHT = 16;
const int EDGE = 6;
const int LEFT_MARGIN = 64, RIGHT_MARGIN = 20, BOTTOM_MARGIN = 48;
const int TICK_LENGTH = 5;
const int LEGEND_SWATCH = 20, LEGEND_GAP = 6, LEGEND_SPACING = 16;

const char* const VALUE_LABELS[3] = {"x", "y", "z"};
const char COUNTER_LABEL[] = "räknare";
const char NOTHING_TEXT[] = "Inga mätvärden att visa.";

int LegendTop(bool cutOff)
{
    return EDGE + (cutOff ? TEXT_HEIGHT + EDGE : 0);
}

void FillArea(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    RECT area = {left, top, right, bottom};
    SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

int TextWidth(HDC dc, const char* text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    return size.cx;
}

// Text at x (its left edge, centre or right edge, as align says) with its top at y.
void Text(HDC dc, int x, int y, UINT align, const char* text, COLORREF colour)
{
    SetTextColor(dc, colour);
    SetTextAlign(dc, align | TA_TOP | TA_NOUPDATECP);
    TextOutA(dc, x, y, text, (int)strlen(text));
}

void PaintCutOffNotice(HDC dc, const DatasetSnapshot& snapshot)
{
    char text[160];
    FormatBounded(text, sizeof text, "Datasetet är avklippt: %u av %u byte kom fram.", (unsigned)snapshot.length,
                  (unsigned)snapshot.announced);
    Text(dc, EDGE + 2, EDGE, TA_LEFT, text, NOTICE_COLOUR);
}

// The legend's entries from the right-hand edge: a swatch of the line's colour and its name.
void PaintLegend(HDC dc, int width, int top, const char* const* labels, const COLORREF* colours, int count)
{
    int right = width - RIGHT_MARGIN;
    for (int i = count - 1; i >= 0; --i) {
        int left = right - LEGEND_SWATCH - LEGEND_GAP - TextWidth(dc, labels[i]);
        FillArea(dc, left, top + TEXT_HEIGHT / 2 - 1, left + LEGEND_SWATCH, top + TEXT_HEIGHT / 2 + 2, colours[i]);
        Text(dc, left + LEGEND_SWATCH + LEGEND_GAP, top, TA_LEFT, labels[i], TEXT_COLOUR);
        right = left - LEGEND_SPACING;
    }
}

void PaintGrid(HDC dc, const PlotFrame& frame, const DatasetPlot& plot)
{
    HPEN pen = CreatePen(PS_SOLID, 1, GRID_COLOUR);
    HGDIOBJ previous = SelectObject(dc, pen);
    for (double v : AxisTicks(plot.value)) {
        int y = PlotFrameY(frame, plot.value, v);
        Line(dc, frame.left, y, frame.right + 1, y);
    }
    for (double t : AxisTicks(plot.time)) {
        int x = PlotFrameX(frame, plot.time, t);
        Line(dc, x, frame.top, x, frame.bottom + 1);
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// The frame around the area, the ticks and their labels, and the time axis's title. A time label
// that would run into the one before it is left out.
void PaintAxes(HDC dc, const PlotFrame& frame, const DatasetPlot& plot)
{
    HPEN pen = CreatePen(PS_SOLID, 1, AXIS_COLOUR);
    HGDIOBJ previous = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, frame.left, frame.top, frame.right + 1, frame.bottom + 1);
    char label[64];
    for (double v : AxisTicks(plot.value)) {
        int y = PlotFrameY(frame, plot.value, v);
        Line(dc, frame.left - TICK_LENGTH, y, frame.left, y);
        FormatTickLabel(label, sizeof label, v, plot.value.decimals, ',');
        Text(dc, frame.left - TICK_LENGTH - 3, y - TEXT_HEIGHT / 2, TA_RIGHT, label, TEXT_COLOUR);
    }
    int labelsEnd = frame.left - 1000;
    for (double t : AxisTicks(plot.time)) {
        int x = PlotFrameX(frame, plot.time, t);
        Line(dc, x, frame.bottom + 1, x, frame.bottom + 1 + TICK_LENGTH);
        FormatTickLabel(label, sizeof label, t, plot.time.decimals, ',');
        int half = TextWidth(dc, label) / 2;
        if (x - half < labelsEnd + 8) continue;
        Text(dc, x, frame.bottom + TICK_LENGTH + 4, TA_CENTER, label, TEXT_COLOUR);
        labelsEnd = x + half;
    }
    Text(dc, (frame.left + frame.right) / 2, frame.bottom + TICK_LENGTH + 6 + TEXT_HEIGHT, TA_CENTER,
         plot.timed ? "tid (s)" : "mätvärde nr (0 Hz)", TEXT_COLOUR);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// A line's runs as polylines; a run of one point, a record between two gaps, as a small square.
void PaintLine(HDC dc, const PlotFrame& frame, const DatasetPlot& plot, const PlotLine& line, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    std::vector<POINT> points;
    for (const std::vector<PlotPoint>& run : line.runs) {
        points.clear();
        for (const PlotPoint& point : run)
            points.push_back({PlotFrameRecordX(frame, plot, point.index), PlotFrameY(frame, plot.value, point.value)});
        if (points.size() == 1) FillArea(dc, points[0].x, points[0].y, points[0].x + 2, points[0].y + 2, colour);
        else Polyline(dc, points.data(), (int)points.size());
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

}  // namespace

PlotFrame PreviewPlotFrame(int width, int height, bool cutOff)
{
    PlotFrame frame = {LEFT_MARGIN, LegendTop(cutOff) + TEXT_HEIGHT + 2 * EDGE, width - RIGHT_MARGIN - 1,
                       height - BOTTOM_MARGIN - 1};
    return frame;
}

void PaintPreview(HDC dc, int width, int height, const DatasetSnapshot& snapshot, const DatasetPlot& plot,
                  HFONT font)
{
    HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    FillArea(dc, 0, 0, width, height, BACKGROUND);
    bool cutOff = snapshot.announced > snapshot.length;
    if (cutOff) PaintCutOffNotice(dc, snapshot);

    if (plot.kind == PLOT_NOTHING) {
        RECT below = {0, LegendTop(cutOff), width, height};
        SetTextColor(dc, TEXT_COLOUR);
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        DrawTextA(dc, NOTHING_TEXT, -1, &below, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        PlotFrame frame = PreviewPlotFrame(width, height, cutOff);
        PaintGrid(dc, frame, plot);
        PaintAxes(dc, frame, plot);
        if (plot.kind == PLOT_COUNTER) {
            const char* const labels[1] = {COUNTER_LABEL};
            PaintLegend(dc, width, LegendTop(cutOff), labels, &COUNTER_COLOUR, 1);
            PaintLine(dc, frame, plot, plot.lines[0], COUNTER_COLOUR);
        } else {
            PaintLegend(dc, width, LegendTop(cutOff), VALUE_LABELS, VALUE_COLOURS, 3);
            for (int v = 0; v < 3; ++v) PaintLine(dc, frame, plot, plot.lines[(size_t)v], VALUE_COLOURS[v]);
        }
    }
    if (previousFont != nullptr) SelectObject(dc, previousFont);
}
