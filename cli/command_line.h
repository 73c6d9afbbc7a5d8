// zelkorva-cli's command line: which command, and its options, checked as far as the command line
// alone can tell.
#ifndef ZELKORVA_CLI_COMMAND_LINE_H
#define ZELKORVA_CLI_COMMAND_LINE_H

#include <string>

#include "cli_options.h"

enum CliCommand { COMMAND_HELP, COMMAND_DOWNLOAD, COMMAND_LIST, COMMAND_EXPORT, COMMAND_PLOT, COMMAND_PORTS };

struct CommandLine {
    CliCommand command;
    CliOptions options;
    std::string helpTopic;  // help: the command asked about, empty for the tool
};

// Reads argc and argv into line. Returns -1 when the command is to run, or the exit code when the
// command line itself ends the run: --help and --version (printed), or a usage error (one line
// that says what is wrong, the command's usage line and where to read more, on standard error).
int ParseCommandLine(int argc, char** argv, CommandLine* line);

#endif
