// The dataset preview's picture: a dataset's plot model drawn with GDI into a client area.
#ifndef ZELKORVA_PREVIEW_PAINTER_H
#define ZELKORVA_PREVIEW_PAINTER_H

#include "../common/win32/win32.h"
#include "../data/dataset_snapshot.h"
#include "../data/plot_frame.h"
#include "../data/plot_model.h"
#include "preview_metrics.h"

// The plot area in a client area of width x height pixels; a cut-off dataset's notice takes a
// row of its own above the legend.
PlotFrame PreviewPlotFrame(int width, int height, bool cutOff, const PreviewMetrics& metrics);

// Paints the picture (width x height, from 0, 0) into dc: the notice of a cut-off dataset, and
// then the plot (thinned to the columns of PreviewPlotFrame) with its axes, grid and legend and
// the cursors on the records cursors names (-1 for none; one outside the span is not drawn), or
// the text that there is nothing to show. Text is drawn with font (the DC's own when null). Reads
// nothing but its arguments.
void PaintPreview(HDC dc, int width, int height, const DatasetSnapshot& snapshot, const DatasetPlot& plot,
                  const long cursors[2], HFONT font, const PreviewMetrics& metrics);

#endif
