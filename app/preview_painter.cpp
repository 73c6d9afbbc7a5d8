// The preview's painter: background, notice, legend, grid, axes with their labels, the lines and
// the cursors.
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
const COLORREF CURSOR_COLOURS[2] = {RGB(230, 120, 0), RGB(0, 150, 160)};
const char* const CURSOR_LETTERS[2] = {"A", "B"};

const char* const VALUE_LABELS[3] = {"x", "y", "z"};
const char COUNTER_LABEL[] = "räknare";
const char NOTHING_TEXT[] = "Inga mätvärden att visa.";

int LegendTop(const PreviewMetrics& m, bool cutOff)
{
    return m.edge + (cutOff ? m.textHeight + m.edge : 0);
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

void PaintCutOffNotice(HDC dc, const DatasetSnapshot& snapshot, const PreviewMetrics& m)
{
    char text[160];
    FormatBounded(text, sizeof text, "Datasetet är avklippt: %u av %u byte kom fram.", (unsigned)snapshot.length,
                  (unsigned)snapshot.announced);
    Text(dc, m.edge + m.noticeIndent, m.edge, TA_LEFT, text, NOTICE_COLOUR);
}

// The legend's entries from the right-hand edge: a swatch of the line's colour and its name.
void PaintLegend(HDC dc, int width, int top, const char* const* labels, const COLORREF* colours, int count,
                 const PreviewMetrics& m)
{
    int right = width - m.rightMargin;
    int swatchTop = top + m.textHeight / 2 - m.legendSwatchThickness / 2;
    for (int i = count - 1; i >= 0; --i) {
        int left = right - m.legendSwatch - m.legendGap - TextWidth(dc, labels[i]);
        FillArea(dc, left, swatchTop, left + m.legendSwatch, swatchTop + m.legendSwatchThickness, colours[i]);
        Text(dc, left + m.legendSwatch + m.legendGap, top, TA_LEFT, labels[i], TEXT_COLOUR);
        right = left - m.legendSpacing;
    }
}

void PaintGrid(HDC dc, const PlotFrame& frame, const DatasetPlot& plot, const PreviewMetrics& m)
{
    HPEN pen = CreatePen(PS_SOLID, m.lineWidth, GRID_COLOUR);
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
void PaintAxes(HDC dc, const PlotFrame& frame, const DatasetPlot& plot, const PreviewMetrics& m)
{
    HPEN pen = CreatePen(PS_SOLID, m.lineWidth, AXIS_COLOUR);
    HGDIOBJ previous = SelectObject(dc, pen);
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, frame.left, frame.top, frame.right + 1, frame.bottom + 1);
    char label[64];
    for (double v : AxisTicks(plot.value)) {
        int y = PlotFrameY(frame, plot.value, v);
        Line(dc, frame.left - m.tickLength, y, frame.left, y);
        FormatTickLabel(label, sizeof label, v, plot.value.decimals, ',');
        Text(dc, frame.left - m.tickLength - m.valueLabelGap, y - m.textHeight / 2, TA_RIGHT, label, TEXT_COLOUR);
    }
    bool first = true;
    int labelsEnd = 0;
    for (double t : AxisTicks(plot.time)) {
        int x = PlotFrameX(frame, plot.time, t);
        Line(dc, x, frame.bottom + 1, x, frame.bottom + 1 + m.tickLength);
        FormatTickLabel(label, sizeof label, t, plot.time.decimals, ',');
        int half = TextWidth(dc, label) / 2;
        if (!first && x - half < labelsEnd + m.labelSpacing) continue;
        Text(dc, x, frame.bottom + m.tickLength + m.timeLabelGap, TA_CENTER, label, TEXT_COLOUR);
        labelsEnd = x + half;
        first = false;
    }
    Text(dc, (frame.left + frame.right) / 2, frame.bottom + m.tickLength + m.timeTitleGap + m.textHeight, TA_CENTER,
         plot.timed ? "tid (s)" : "mätvärde nr (0 Hz)", TEXT_COLOUR);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// A line's runs as polylines; a run of one point, a record between two gaps, as a small square.
void PaintLine(HDC dc, const PlotFrame& frame, const DatasetPlot& plot, const PlotLine& line, COLORREF colour,
               const PreviewMetrics& m)
{
    HPEN pen = CreatePen(PS_SOLID, m.lineWidth, colour);
    HGDIOBJ previous = SelectObject(dc, pen);
    std::vector<POINT> points;
    for (const std::vector<PlotPoint>& run : line.runs) {
        points.clear();
        for (const PlotPoint& point : run)
            points.push_back({PlotFrameRecordX(frame, plot, point.index), PlotFrameY(frame, plot.value, point.value)});
        if (points.size() == 1)
            FillArea(dc, points[0].x, points[0].y, points[0].x + m.loneDot, points[0].y + m.loneDot, colour);
        else Polyline(dc, points.data(), (int)points.size());
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// A cursor on a record of the span: a line across the area in its colour, its letter at the top
// beside it (on its left near the right-hand edge).
void PaintCursor(HDC dc, const PlotFrame& frame, const DatasetPlot& plot, long record, int cursor,
                 const PreviewMetrics& m)
{
    if (record < plot.first || record >= plot.first + plot.shown) return;
    int x = PlotFrameRecordX(frame, plot, record);
    HPEN pen = CreatePen(PS_SOLID, m.lineWidth, CURSOR_COLOURS[cursor]);
    HGDIOBJ previous = SelectObject(dc, pen);
    Line(dc, x, frame.top, x, frame.bottom + 1);
    SelectObject(dc, previous);
    DeleteObject(pen);
    bool left = x + m.cursorLabelGap + TextWidth(dc, CURSOR_LETTERS[cursor]) > frame.right;
    Text(dc, left ? x - m.cursorLabelGap : x + m.cursorLabelGap, frame.top + m.cursorLabelDrop,
         left ? TA_RIGHT : TA_LEFT, CURSOR_LETTERS[cursor], CURSOR_COLOURS[cursor]);
}

}  // namespace

PlotFrame PreviewPlotFrame(int width, int height, bool cutOff, const PreviewMetrics& m)
{
    PlotFrame frame = {m.leftMargin, LegendTop(m, cutOff) + m.textHeight + 2 * m.edge, width - m.rightMargin - 1,
                       height - m.bottomMargin - 1};
    return frame;
}

void PaintPreview(HDC dc, int width, int height, const DatasetSnapshot& snapshot, const DatasetPlot& plot,
                  const long cursors[2], HFONT font, const PreviewMetrics& m)
{
    HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    FillArea(dc, 0, 0, width, height, BACKGROUND);
    bool cutOff = snapshot.announced > snapshot.length;
    if (cutOff) PaintCutOffNotice(dc, snapshot, m);

    if (plot.kind == PLOT_NOTHING) {
        RECT below = {0, LegendTop(m, cutOff), width, height};
        SetTextColor(dc, TEXT_COLOUR);
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        DrawTextA(dc, NOTHING_TEXT, -1, &below, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        PlotFrame frame = PreviewPlotFrame(width, height, cutOff, m);
        PaintGrid(dc, frame, plot, m);
        PaintAxes(dc, frame, plot, m);
        if (plot.kind == PLOT_COUNTER) {
            const char* const labels[1] = {COUNTER_LABEL};
            PaintLegend(dc, width, LegendTop(m, cutOff), labels, &COUNTER_COLOUR, 1, m);
            PaintLine(dc, frame, plot, plot.lines[0], COUNTER_COLOUR, m);
        } else {
            PaintLegend(dc, width, LegendTop(m, cutOff), VALUE_LABELS, VALUE_COLOURS, 3, m);
            for (int v = 0; v < 3; ++v) PaintLine(dc, frame, plot, plot.lines[(size_t)v], VALUE_COLOURS[v], m);
        }
        for (int c = 0; c < 2; ++c) PaintCursor(dc, frame, plot, cursors[c], c, m);
    }
    if (previousFont != nullptr) SelectObject(dc, previousFont);
}
