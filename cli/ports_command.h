// The ports command: the machine's serial ports, one a line, with what the system tells of each.
#ifndef ZELKORVA_CLI_PORTS_COMMAND_H
#define ZELKORVA_CLI_PORTS_COMMAND_H

#include "cli_options.h"

// Lists the ports (the options hold nothing for it); returns the exit code.
int RunPorts(const CliOptions& options);

#endif
