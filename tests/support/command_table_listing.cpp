// Prints zelkorva-cli's command table for the shell tests that hold the manual page and the
// completions against it, one entry a line, fields separated by tabs:
//   tool     NAMES                     the tool's own options ("-V --version")
//   command  NAME  PURPOSE
//   argument NAME  WORD  one|optional|many
//   option   NAME  NAMES  VALUE        VALUE empty for a flag; the help option among them
#include <stdio.h>

#include <string>

#include "../../cli/command_table.h"

namespace {

// "-o,--output" as the shell tests take it: "-o --output".
std::string Spaced(const char* names)
{
    std::string spaced = names;
    for (char& c : spaced) {
        if (c == ',') c = ' ';
    }
    return spaced;
}

const char* Count(const OptionRow& argument)
{
    if (argument.shape == ARGUMENT_WORDS) return "many";
    return argument.required ? "one" : "optional";
}

}  // namespace

int main()
{
    printf("tool\t%s\n", Spaced(HELP_OPTION).c_str());
    printf("tool\t%s\n", Spaced(VERSION_OPTION).c_str());
    for (const CommandRow& command : Commands()) {
        printf("command\t%s\t%s\n", command.name, command.purpose);
        for (const OptionRow& option : command.options) {
            if (option.shape == ARGUMENT_WORD || option.shape == ARGUMENT_WORDS)
                printf("argument\t%s\t%s\t%s\n", command.name, option.names, Count(option));
            else
                printf("option\t%s\t%s\t%s\n", command.name, Spaced(option.names).c_str(),
                       option.value != nullptr ? option.value : "");
        }
        printf("option\t%s\t%s\t\n", command.name, Spaced(HELP_OPTION).c_str());
    }
    return ferror(stdout) || fflush(stdout) != 0 ? 1 : 0;
}
