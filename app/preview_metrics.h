// The dataset preview's sizes in pixels, in one place: the window, the font, the margins and rows
// of the picture, its lines and the readings' strip. They are written for 96 DPI (100 %); on a
// screen of another scaling each is scaled by its DPI / 96.
#ifndef ZELKORVA_PREVIEW_METRICS_H
#define ZELKORVA_PREVIEW_METRICS_H

struct PreviewMetrics {
    int windowWidth, windowHeight;  // the window's size when it opens
    int minWidth, minHeight;        // the smallest the user can make it
    int fontHeight;                 // the dialog font's cell
    int textHeight;                 // a row of text
    int edge;                       // the space at the client area's edges and between rows
    int noticeIndent;               // the cut-off notice's, beyond the edge
    int leftMargin, rightMargin, bottomMargin;  // around the plot area
    int tickLength;
    int valueLabelGap;              // from a value tick to its label
    int timeLabelGap;               // from a time tick to its label
    int timeTitleGap;               // from a time tick to the axis's title, beside the labels' row
    int labelSpacing;               // the least room between two time labels
    int legendSwatch, legendGap, legendSpacing;  // a legend entry: swatch, gap, then the next entry
    int legendSwatchThickness;
    int lineWidth;                  // the lines, the grid, the frame and the cursors
    int loneDot;                    // the side of a record drawn alone
    int cursorLabelGap;             // from a cursor's line to its letter
    int cursorLabelDrop;            // from the plot area's top to a cursor's letter
    int stripRows;                  // the readings' rows
    int stripPadding;               // above and below the readings
};

inline PreviewMetrics PreviewMetricsAt96Dpi()
{
    PreviewMetrics metrics;
    metrics.windowWidth = 640, metrics.windowHeight = 420;
    metrics.minWidth = 360, metrics.minHeight = 260;
    metrics.fontHeight = 16;
    metrics.textHeight = 16;
    metrics.edge = 6;
    metrics.noticeIndent = 2;
    metrics.leftMargin = 64, metrics.rightMargin = 20, metrics.bottomMargin = 48;
    metrics.tickLength = 5;
    metrics.valueLabelGap = 3, metrics.timeLabelGap = 4, metrics.timeTitleGap = 6, metrics.labelSpacing = 8;
    metrics.legendSwatch = 20, metrics.legendGap = 6, metrics.legendSpacing = 16;
    metrics.legendSwatchThickness = 3;
    metrics.lineWidth = 1;
    metrics.loneDot = 2;
    metrics.cursorLabelGap = 3;
    metrics.cursorLabelDrop = 1;
    metrics.stripRows = 4;  // a count, the same at every DPI
    metrics.stripPadding = 4;
    return metrics;
}

// The metrics at dpi: every size of PreviewMetricsAt96Dpi scaled from 96 DPI and rounded to the
// nearest pixel (a line of 1 pixel is 2 at 144 DPI), the strip's number of rows as it is; at 96
// DPI exactly those of PreviewMetricsAt96Dpi.
PreviewMetrics PreviewMetricsForDpi(int dpi);

// The strip's height: its rows and its padding.
inline int PreviewStripHeight(const PreviewMetrics& metrics)
{
    return metrics.stripRows * metrics.textHeight + 2 * metrics.stripPadding;
}

#endif
