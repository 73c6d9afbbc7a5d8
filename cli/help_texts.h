// The help texts of zelkorva-cli, in place of the argument parser's generated ones.
#ifndef ZELKORVA_CLI_HELP_TEXTS_H
#define ZELKORVA_CLI_HELP_TEXTS_H

#include <string>

// True for the name of one of the commands that have a help of their own.
bool IsCommandName(const std::string& name);

// The usage line of a command (with its line end), or the tool's for any other name.
const char* UsageLine(const std::string& command);

// The whole help of a command, or of the tool for any other name; both end with the exit codes.
std::string HelpFor(const std::string& command);

// The help command: HelpFor(topic) on standard output; returns the exit code (EXIT_OTHER when the
// help could not be written).
int RunHelp(const std::string& topic);

#endif
