// The export command: the datasets of a saved dump saved as files, as the download saves them.
#ifndef ZELKORVA_CLI_EXPORT_COMMAND_H
#define ZELKORVA_CLI_EXPORT_COMMAND_H

#include "cli_options.h"

// Exports options.sourceDump (every dataset unless --ids names some); returns the exit code.
int RunExport(const CliOptions& options);

#endif
