// The help texts of zelkorva-cli, written from the command table in place of the argument
// parser's generated ones.
#ifndef ZELKORVA_CLI_HELP_TEXTS_H
#define ZELKORVA_CLI_HELP_TEXTS_H

#include <string>

#include "cli_options.h"

// The usage line of a command (with its line end), or the tool's for any other name.
std::string UsageLine(const std::string& command);

// The whole help of a command, or of the tool for any other name; both end with the exit codes.
std::string HelpFor(const std::string& command);

// The help command's check: the topic names a command, or is empty for the tool.
std::string HelpTopicProblem(const CliOptions& options);

// The help command: HelpFor(options.helpTopic) on standard output; returns the exit code
// (EXIT_OTHER when the help could not be written).
int RunHelp(const CliOptions& options);

#endif
