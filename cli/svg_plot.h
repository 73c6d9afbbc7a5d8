// An SVG plot of one dataset: its three values against the sample index.
#ifndef ZELKORVA_SVG_PLOT_H
#define ZELKORVA_SVG_PLOT_H

#include <stdio.h>

#include "../data/dump_decoder.h"

// Writes the plot to an open stream: one line per value, axes with ticks and labels, the
// dataset's id and frequency in the title. Records that hold a counter alone leave gaps.
void WriteDatasetSvg(FILE* out, const DatasetEntry& entry);

#endif
