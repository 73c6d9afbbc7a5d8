// zelkorva-cli's command line: which command, and its options, read and checked from the command
// table as far as the command line alone can tell.
#ifndef ZELKORVA_CLI_COMMAND_LINE_H
#define ZELKORVA_CLI_COMMAND_LINE_H

#include "cli_options.h"
#include "command_table.h"

// What reading the command line came to.
enum CommandLineResult {
    LINE_TO_RUN,       // line->command is to run with line->options
    LINE_ANSWERED,     // --help or --version, printed on standard output
    LINE_USAGE_ERROR,  // said on standard error: what is wrong, the usage line, where to read more
    LINE_FAILED,       // said on standard error: a help or version that could not be written
};

struct CommandLine {
    const CommandRow* command = nullptr;
    CliOptions options;
};

// Reads argc and argv into line; says on standard output or standard error whatever ends the run
// before any command does.
CommandLineResult ParseCommandLine(int argc, char** argv, CommandLine* line);

#endif
