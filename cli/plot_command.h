// The plot command: one dataset of a saved dump drawn as an SVG file.
#ifndef ZELKORVA_CLI_PLOT_COMMAND_H
#define ZELKORVA_CLI_PLOT_COMMAND_H

#include "cli_options.h"

// Draws the options.plotNth-th dataset with options.plotId; returns the exit code.
int RunPlot(const CliOptions& options);

#endif
