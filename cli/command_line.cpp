// The command line read with CLI11 from the command table, our own help texts in place of its
// generated ones. CLI11's exceptions end here: the caller gets what happened.
#include "command_line.h"

#include <stdio.h>
#include <string.h>

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "help_texts.h"
#include "messages.h"

#ifndef ZELKORVA_VERSION
#error "ZELKORVA_VERSION must be the project's version"
#endif

namespace {

class HelpTexts : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override
    {
        return HelpFor(app->get_parent() == nullptr ? "" : app->get_name());
    }
};

// One line that says what is wrong, the command's usage line and where to read more.
CommandLineResult UsageError(const std::string& message, const std::string& command)
{
    bool known = FindCommand(command) != nullptr;
    Say("zelkorva-cli: %s\n%s", message.c_str(), UsageLine(command).c_str());
    Say("'zelkorva-cli help%s%s' tells more.\n", known ? " " : "", known ? command.c_str() : "");
    return LINE_USAGE_ERROR;
}

// A command as the parser holds it: its options, and the values that go through a check as they
// were given.
struct ParsedCommand {
    CLI::App* app = nullptr;
    std::vector<CLI::Option*> options;
    std::vector<std::string> given;
};

void AddCommand(CLI::App* app, const CommandRow& row, CliOptions* options, ParsedCommand* parsed)
{
    parsed->app = app->add_subcommand(row.name);
    parsed->given.resize(row.options.size());
    for (size_t i = 0; i < row.options.size(); ++i) {
        const OptionRow& option = row.options[i];
        CLI::Option* added = nullptr;
        switch (option.shape) {
        case OPTION_FLAG: added = parsed->app->add_flag(option.names, options->*option.flag); break;
        case OPTION_VALUE:
        case ARGUMENT_WORD:
            added = parsed->app->add_option(option.names,
                                            option.check != nullptr ? parsed->given[i] : options->*option.text);
            break;
        case ARGUMENT_WORDS: added = parsed->app->add_option(option.names, options->*option.words); break;
        case OPTION_VALUES:
            // One value each time it is given: the words after it are the command's again.
            added = parsed->app->add_option(option.names, options->*option.words)->allow_extra_args(false);
            break;
        }
        if (option.required) added->required();
        parsed->options.push_back(added);
    }
}

// The command's checks: those over several options first, then each value's own in the row's order.
std::string CommandProblem(const CommandRow& row, const ParsedCommand& parsed, CliOptions* options)
{
    std::string problem = row.check != nullptr ? row.check(*options) : "";
    for (size_t i = 0; problem.empty() && i < row.options.size(); ++i) {
        if (row.options[i].check != nullptr && parsed.options[i]->count() > 0)
            problem = row.options[i].check(parsed.given[i], options);
    }
    return problem;
}

// A value option written with '=' and nothing after it ("--dump="): refused, where the parser
// would take the next word as its value.
std::string EmptyValueProblem(int argc, char** argv)
{
    const CommandRow* command = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--") break;
        if (command == nullptr) {
            if (word[0] == '-') continue;
            command = FindCommand(word);
            if (command == nullptr) break;
            continue;
        }
        if (word.size() < 4 || word.compare(0, 2, "--") != 0 || word.back() != '=') continue;
        std::string name = word.substr(0, word.size() - 1);
        for (const OptionRow& option : command->options) {
            if (option.shape != OPTION_VALUE && option.shape != OPTION_VALUES) continue;
            std::string names = std::string(",") + option.names + ",";
            if (names.find("," + name + ",") == std::string::npos) continue;
            return word + " has no value after '=' (" + name + "=" + option.value + " or " + name + " " +
                   option.value + ")";
        }
    }
    return "";
}

// The words the parser did not expect, all of them in the order given: those before the command,
// then those after it (CLI11 names only one of the two, last word first).
std::string UnexpectedWords(const CLI::App& app, const std::string& parsersText)
{
    std::vector<std::string> words = app.remaining(true);
    if (words.empty()) return parsersText;
    std::string text =
        words.size() > 1 ? "The following arguments were not expected:" : "The following argument was not expected:";
    for (const std::string& word : words) text += " " + word;
    return text;
}

// The first word that names a command, for the usage line of an error.
std::string CommandIn(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "help") == 0 && i + 1 < argc) return argv[i + 1];
        if (argv[i][0] != '-') return argv[i];
    }
    return "";
}

// What a mistaken first option is taken to mean; empty when nothing better can be said.
std::string FirstOptionProblem(const std::string& first)
{
    if (first == "-v") return "-v is no option of the tool itself: -V (--version) prints the version, and download "
                              "takes -v (--verbose)";
    return "";
}

// What CLI11 refused, said as this tool says it.
std::string ParseProblem(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv)
{
    std::string first = argc >= 2 ? argv[1] : "";
    if (argc < 2) return "no command given";
    if (!FirstOptionProblem(first).empty()) return FirstOptionProblem(first);
    if (first[0] != '-' && FindCommand(first) == nullptr) return "unknown command '" + first + "'";
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return UnexpectedWords(app, error.what());
    return error.what();
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, char** argv, CommandLine* line)
{
    std::string empty = EmptyValueProblem(argc, argv);
    if (!empty.empty()) return UsageError(empty, CommandIn(argc, argv));

    const std::vector<CommandRow>& commands = Commands();
    std::vector<ParsedCommand> parsed(commands.size());
    CLI::App app("zelkorva-cli", "zelkorva-cli");
    try {
        app.formatter(std::make_shared<HelpTexts>());
        app.allow_windows_style_options(false);
        app.set_help_flag(HELP_OPTION);
        app.set_version_flag(VERSION_OPTION, "zelkorva-cli " ZELKORVA_VERSION);
        app.require_subcommand(1, 1);
        for (size_t i = 0; i < commands.size(); ++i) AddCommand(&app, commands[i], &line->options, &parsed[i]);
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            // --help and --version: their text is the output, so a failure to write it counts.
            app.exit(error);
            return FlushStandardOutput().code == 0 ? LINE_ANSWERED : LINE_FAILED;
        }
        return UsageError(ParseProblem(app, error, argc, argv), CommandIn(argc, argv));
    } catch (const CLI::Error& error) {
        Say("zelkorva-cli: the commands could not be set up: %s\n", error.what());
        return LINE_FAILED;
    }

    for (size_t i = 0; i < commands.size(); ++i) {
        if (!parsed[i].app->parsed()) continue;
        line->command = &commands[i];
        std::string problem = CommandProblem(commands[i], parsed[i], &line->options);
        if (!problem.empty()) return UsageError(problem, CommandIn(argc, argv));
        return LINE_TO_RUN;
    }
    // The parser takes exactly one command, so this is only reached if it stops doing so.
    return UsageError("no command given", "");
}
