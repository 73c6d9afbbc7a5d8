// The list command: every dataset of a saved dump, as lines or as one JSON object.
#ifndef ZELKORVA_CLI_LIST_COMMAND_H
#define ZELKORVA_CLI_LIST_COMMAND_H

#include "cli_options.h"

// Lists options.sourceDump; returns the exit code.
int RunList(const CliOptions& options);

#endif
