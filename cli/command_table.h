// zelkorva-cli's commands, one row each: the name, what it is for, its arguments and options with
// their checks and help lines, and the function that runs it. The command line is read from these
// rows, the help is written from them, and the tests hold the manual page and the shell
// completions against them. A new command is a row here and a file of its own that runs it.
#ifndef ZELKORVA_CLI_COMMAND_TABLE_H
#define ZELKORVA_CLI_COMMAND_TABLE_H

#include <string>
#include <vector>

#include "cli_options.h"

// Reads an option's value from the text given into options; returns what is wrong with it, as the
// usage error says it, or an empty text.
typedef std::string (*ValueCheck)(const std::string& given, CliOptions* options);

// The checks of a command over several of its options, made before each value's own check;
// returns what is wrong, or an empty text.
typedef std::string (*CommandCheck)(const CliOptions& options);

// Runs the command; returns the exit code.
typedef int (*CommandRun)(const CliOptions& options);

enum OptionShape {
    OPTION_FLAG,     // --force: given or not
    OPTION_VALUE,    // --dump FILE or --dump=FILE
    OPTION_VALUES,   // --logger NAME, given any number of times, each a value of its own
    ARGUMENT_WORD,   // a word of its own: DUMPFILE
    ARGUMENT_WORDS,  // every word left: PORT [PORT ...]
};

// One option or argument of a command. Where it goes is one of flag, text, words or check, by its
// shape (the values of OPTION_VALUES into words); a value with a check goes through the check
// alone.
struct OptionRow {
    OptionShape shape;
    const char* names;  // as the parser takes them ("-o,--output"); an argument's name ("DUMPFILE")
    const char* value;  // what an option's value is called in the help ("DIR"); nullptr otherwise
    bool required;
    bool CliOptions::*flag;
    std::string CliOptions::*text;
    std::vector<std::string> CliOptions::*words;
    ValueCheck check;
    const char* help;  // its lines in the command's help, lines after the first without their
                       // indent; nullptr when the help does not list it
};

struct CommandRow {
    const char* name;
    const char* purpose;   // one line, as the completions describe the command
    const char* synopsis;  // what follows the name in its usage line ("DUMPFILE [--json]")
    std::string about;     // the help's text above the options
    std::vector<OptionRow> options;
    const char* more;    // the help's text below the options
    CommandCheck check;  // nullptr when the options need no check together
    CommandRun run;
};

// The tool's own options, before any command; every command takes the help option too.
extern const char HELP_OPTION[];     // "-h,--help"
extern const char VERSION_OPTION[];  // "-V,--version"

// Every command, in the order of the help.
const std::vector<CommandRow>& Commands();

// The command with this name; nullptr when there is none.
const CommandRow* FindCommand(const std::string& name);

// The option's names as a reader sees them: "-o, --output".
std::string OptionLabel(const OptionRow& option);

#endif
