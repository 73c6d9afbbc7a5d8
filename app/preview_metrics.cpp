// The preview's sizes scaled to a display's DPI.
#include "preview_metrics.h"

#include "../common/win32/display_scale.h"

PreviewMetrics PreviewMetricsForDpi(int dpi)
{
    PreviewMetrics m = PreviewMetricsAt96Dpi();
    int* const sizes[] = {
        &m.windowWidth,  &m.windowHeight,   &m.minWidth,      &m.minHeight,    &m.fontHeight,
        &m.textHeight,   &m.edge,           &m.noticeIndent,  &m.leftMargin,   &m.rightMargin,
        &m.bottomMargin, &m.tickLength,     &m.valueLabelGap, &m.timeLabelGap, &m.timeTitleGap,
        &m.labelSpacing, &m.legendSwatch,   &m.legendGap,     &m.legendSpacing, &m.legendSwatchThickness,
        &m.lineWidth,    &m.loneDot,        &m.cursorLabelGap, &m.cursorLabelDrop, &m.stripPadding,
    };
    // A size added to the metrics and left out here would stay at its 96-DPI value: the list holds
    // every field but the strip's count of rows.
    static_assert(sizeof m == (sizeof sizes / sizeof sizes[0] + 1) * sizeof(int), "a size is not scaled");
    for (int* size : sizes) *size = ScaledForDpi(*size, dpi);
    return m;
}
