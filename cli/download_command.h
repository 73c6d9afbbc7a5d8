// The download command: the exchange with the logger on one port or several at once, each port's
// dump kept and its datasets listed and saved.
#ifndef ZELKORVA_CLI_DOWNLOAD_COMMAND_H
#define ZELKORVA_CLI_DOWNLOAD_COMMAND_H

#include "cli_options.h"

// Downloads from options.ports; returns the exit code.
int RunDownload(const CliOptions& options);

#endif
