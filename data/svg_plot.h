// An SVG drawing of one dataset's plot (plot_model.h): its three values, or its counter when its
// records hold nothing else, against time.
#ifndef ZELKORVA_SVG_PLOT_H
#define ZELKORVA_SVG_PLOT_H

#include <stdint.h>
#include <stdio.h>

#include "dump_decoder.h"
#include "plot_model.h"
#include "plot_view.h"

// Writes the plot to an open stream and returns what it shows. For PLOT_NOTHING not one byte is
// written: the caller reports that there is nothing to plot and keeps no file. Otherwise a fixed
// 900 x 480 canvas with the dataset's id, frequency and record count in the title, the value axis
// with ticks at 1, 2 or 5 times a power of ten, the time axis in seconds (or record index at
// 0 Hz), and the lines thinned to the 810 pixel columns of the plot area, so any dataset gives at
// most a few thousand points per line; a record that stands alone (between counters alone, or the
// dataset's only one, drawn in the middle of its time) is a dot. Write errors are left on the
// stream for ferror.
DatasetPlotKind WriteDatasetSvg(FILE* out, const DatasetEntry& entry);

// The plot of the view's span thinned to the canvas's plot area, for the two below; a span of
// part of the dataset says in the title which part.
DatasetPlot MakeSvgPlot(const PlotView& view);

// Writes a plot that MakeSvgPlot made of the entry, as WriteDatasetSvg does.
void WriteDatasetPlotSvg(FILE* out, const DatasetEntry& entry, const DatasetPlot& plot);

// Writes the plot to the file at path, replacing a file there, under a temporary name beside it
// that takes its place only once every byte is written: 0, or the file module's result with the
// system's error number.
int32_t SaveDatasetPlotSvgFile(const char* path, const DatasetEntry& entry, const DatasetPlot& plot,
                               uint32_t* systemError);

#endif
