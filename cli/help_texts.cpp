// The help texts of zelkorva-cli: the tool's, each command's from its row, and the exit codes.
#include "help_texts.h"

#include <stdio.h>

#include "command_table.h"
#include "exit_codes.h"
#include "messages.h"

namespace {

const char EXIT_CODES[] =
    "exit codes:\n"
    "  0    done\n"
    "  1    anything else\n"
    "  2    usage error\n"
    "  3    port error\n"
    "  4    no data on the logger\n"
    "  5    short or failed transfer, or a cut-off dump (what arrived is still listed, saved and kept)\n"
    "  6    file error, a refused overwrite included\n"
    "  7    ids asked for that are not in the dump\n"
    "  8    the logger is still sending an earlier transfer\n"
    "  9    no answer from the logger (a wrong port or cable, or the logger is off)\n"
    "  130  interrupted (after keeping what arrived)\n";

// The exit codes and the order in which they give way (exit_codes.h).
std::string ExitCodesHelp()
{
    return std::string(EXIT_CODES) + "With several ports: 0 when every port ended 0, otherwise the first of " +
           PrecedenceText() + "\nthat any port gave.\n";
}

const char TOOL_USAGE[] = "usage: zelkorva-cli COMMAND [ARGUMENTS]\n";

const char TOOL_ABOUT[] =
    "Downloads the data logger's memory over a serial line (115200 baud, 8N1), lists its datasets\n"
    "and saves them as the same text files as the Zelkorva Downloader (id_<id>.txt, CR LF).\n";

const char TOOL_OPTIONS[] =
    "Options take their value as the next argument or after '=' (--ids=7,9); -o is also --output;\n"
    "'--' ends the options; numbers are decimal. download, watch, export, plot and ports take -q\n"
    "(--quiet): errors only on standard error, no progress or notes. 'zelkorva-cli help COMMAND'\n"
    "tells more about a command; -h (--help) prints this help, -V (--version) the version.\n";

// A command as its usage line and the tool's list of commands give it: "list DUMPFILE [--json]".
std::string CommandWithArguments(const CommandRow& command)
{
    std::string line = command.name;
    if (command.synopsis[0] != '\0') line += std::string(" ") + command.synopsis;
    return line;
}

std::string ToolHelp()
{
    std::string text = std::string(TOOL_USAGE) + "\n" + TOOL_ABOUT + "\ncommands:\n";
    for (const CommandRow& command : Commands()) text += "  " + CommandWithArguments(command) + "\n";
    return text + "\n" + TOOL_OPTIONS;
}

// An option's entry in its command's help: its names and value, then its text in a column that
// every entry of the command shares, two spaces right of the widest names.
std::string OptionEntryHead(const OptionRow& option)
{
    std::string head = OptionLabel(option);
    if (option.value != nullptr) head += std::string(" ") + option.value;
    return head;
}

std::string OptionEntries(const CommandRow& command)
{
    size_t widest = 0;
    for (const OptionRow& option : command.options) {
        if (option.help != nullptr && OptionEntryHead(option).size() > widest) widest = OptionEntryHead(option).size();
    }
    std::string indent(2 + widest + 2, ' ');
    std::string entries;
    for (const OptionRow& option : command.options) {
        if (option.help == nullptr) continue;
        std::string head = "  " + OptionEntryHead(option);
        entries += head + std::string(indent.size() - head.size(), ' ');
        // The text's later lines start in the column too.
        const std::string help = option.help;
        for (size_t start = 0;;) {
            size_t end = help.find('\n', start);
            entries += help.substr(start, end - start) + "\n";
            if (end == std::string::npos) break;
            entries += indent;
            start = end + 1;
        }
    }
    return entries;
}

}  // namespace

std::string UsageLine(const std::string& command)
{
    const CommandRow* row = FindCommand(command);
    return row != nullptr ? "usage: zelkorva-cli " + CommandWithArguments(*row) + "\n" : TOOL_USAGE;
}

std::string HelpFor(const std::string& command)
{
    const CommandRow* row = FindCommand(command);
    if (row == nullptr) return ToolHelp() + "\n" + ExitCodesHelp();
    return UsageLine(command) + "\n" + row->about + OptionEntries(*row) + row->more + "\n" + ExitCodesHelp();
}

std::string HelpTopicProblem(const CliOptions& options)
{
    if (options.helpTopic.empty() || FindCommand(options.helpTopic) != nullptr) return "";
    return "no command '" + options.helpTopic + "'";
}

int RunHelp(const CliOptions& options)
{
    fputs(HelpFor(options.helpTopic).c_str(), stdout);
    // The help is the output: a help that could not be written is a failure.
    return FlushStandardOutput().code == 0 ? EXIT_OK : EXIT_OTHER;
}
