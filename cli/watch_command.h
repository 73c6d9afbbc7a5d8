// The watch command: unattended collection. Each port is downloaded when it is there, and again
// when it has gone and come back (the next logger on the same adapter) or when --every has passed;
// only the new datasets are saved.
#ifndef ZELKORVA_CLI_WATCH_COMMAND_H
#define ZELKORVA_CLI_WATCH_COMMAND_H

#include "cli_options.h"

// Watches options.ports until --count downloads brought a dump (exit code 0) or an interruption
// (exit code 130 during a download, 0 while waiting); returns the exit code.
int RunWatch(const CliOptions& options);

#endif
