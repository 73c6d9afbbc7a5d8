// The command line read with CLI11, our own help texts in place of its generated ones.
#include "command_line.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "exit_codes.h"
#include "help_texts.h"
#include "messages.h"
#include "port_names.h"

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
int UsageError(const std::string& message, const std::string& command)
{
    bool known = IsCommandName(command);
    fprintf(stderr, "zelkorva-cli: %s\n%s", message.c_str(), UsageLine(command));
    fprintf(stderr, "'zelkorva-cli help%s%s' tells more.\n", known ? " " : "", known ? command.c_str() : "");
    return EXIT_USAGE;
}

// The one reading of a number on the command line: decimal digits and nothing else, so that "010"
// is ten (not eight) and "0x10" is refused, whatever option it is given to. False when the text is
// no such number or the number lies outside low to high.
bool ParseDecimal(const std::string& text, long low, long high, long* value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    size_t first = text.find_first_not_of('0');
    std::string digits = first == std::string::npos ? "0" : text.substr(first);
    if (digits.size() > 9) return false;  // beyond every limit taken here
    long number = strtol(digits.c_str(), nullptr, 10);
    if (number < low || number > high) return false;
    *value = number;
    return true;
}

bool ParseIdList(const std::string& list, bool* selected)
{
    if (list.empty()) return false;
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        long id = 0;
        if (!ParseDecimal(list.substr(start, end - start), 0, 255, &id)) return false;
        selected[id] = true;
        start = end + 1;
    }
    return true;
}

// --ids and --all as the command line gave them.
struct Selection {
    std::string ids;
    CLI::Option* idsOption = nullptr;
};

// The options of the commands that save dataset files: download and export.
void AddSavingOptions(CLI::App* command, Selection* selection, CliOptions* options)
{
    command->add_option("-o,--output", options->outputFolder);
    command->add_flag("--force", options->force);
    selection->idsOption = command->add_option("--ids", selection->ids);
    command->add_flag("--all", options->all);
}

// A command over a saved dump, the dump its first argument: list, export and plot.
CLI::App* AddDumpCommand(CLI::App* app, const char* name, CliOptions* options)
{
    CLI::App* command = app->add_subcommand(name);
    command->add_option("DUMPFILE", options->sourceDump)->required();
    return command;
}

// The selection's checks; an empty text when it is fine.
std::string SelectionProblem(const Selection& selection, CliOptions* options)
{
    if (selection.idsOption->count() == 0) return "";
    options->haveIds = true;
    if (!ParseIdList(selection.ids, options->selected)) return "--ids takes ids from 0 to 255, separated by commas";
    if (options->all) return "give --ids or --all, not both";
    return "";
}

// Seconds: decimal digits with a point and more digits after it, if any ("12", "0.25"). False
// for anything else.
bool ParseSeconds(const std::string& text, double* seconds)
{
    size_t point = text.find('.');
    std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
    long ignored = 0;
    if (!ParseDecimal(whole, 0, 999999999, &ignored)) return false;
    if (point != std::string::npos && (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string::npos))
        return false;
    *seconds = strtod(text.c_str(), nullptr);
    return true;
}

// The plot's span; an empty text when it is fine.
std::string SpanProblem(const std::string& from, const std::string& to, CliOptions* options)
{
    if (!from.empty() && !ParseSeconds(from, &options->plotFrom))
        return "--from takes seconds (12 or 0.25), not '" + from + "'";
    if (!to.empty() && !ParseSeconds(to, &options->plotTo)) return "--to takes seconds (12 or 0.25), not '" + to + "'";
    if (!from.empty() && !to.empty() && options->plotTo <= options->plotFrom) return "--to must come after --from";
    return "";
}

// The plot's numbers, read as every number is; an empty text when they are fine.
std::string PlotProblem(const std::string& id, const std::string& nth, CliOptions* options)
{
    long value = 0;
    if (!ParseDecimal(id, 0, 255, &value)) return "--id takes a dataset id from 0 to 255, not '" + id + "'";
    options->plotId = (int)value;
    if (nth.empty()) return "";
    if (!ParseDecimal(nth, 1, 99999999, &value)) {
        if (nth.find_first_not_of('0') == std::string::npos)
            return "--nth counts from 1: --nth 1 is the first dataset with the id, --nth 2 the second";
        return "--nth takes a whole number from 1 up, not '" + nth + "'";
    }
    options->plotNth = (int)value;
    return "";
}

// The download's own checks; an empty text when it is fine.
std::string DownloadProblem(const CliOptions& options)
{
    const std::vector<std::string>& ports = options.ports;
    if (ports.empty()) return "download needs a PORT ('zelkorva-cli ports' lists the serial ports)";
    if (options.dumpFile == "-") return "--dump takes a file: standard output holds the listing of the datasets";
    if (options.quiet && options.verbose) return "give --quiet or --verbose, not both";
    if (ports.size() > 1 && !options.dumpFile.empty())
        return "--dump takes one PORT: with several, each keeps its dump in its own folder";
    for (size_t i = 0; i < ports.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (PortFolderName(ports[i]) == PortFolderName(ports[j]))
                return "'" + ports[j] + "' and '" + ports[i] + "' would share the folder " + PortFolderName(ports[i]);
        }
    }
    return "";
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

}  // namespace

int ParseCommandLine(int argc, char** argv, CommandLine* line)
{
    CLI::App app("zelkorva-cli", "zelkorva-cli");
    app.formatter(std::make_shared<HelpTexts>());
    app.allow_windows_style_options(false);
    app.set_version_flag("-V,--version", "zelkorva-cli " ZELKORVA_VERSION);
    app.require_subcommand(1, 1);

    CliOptions* options = &line->options;
    Selection downloadSelection, exportSelection;
    std::string plotId, plotNth, plotFrom, plotTo;

    CLI::App* download = app.add_subcommand("download");
    download->add_option("PORT", options->ports);
    download->add_option("--dump", options->dumpFile);
    download->add_flag("--json", options->json);
    download->add_flag("--wait", options->wait);
    download->add_flag("-v,--verbose", options->verbose);
    AddSavingOptions(download, &downloadSelection, options);

    CLI::App* list = AddDumpCommand(&app, "list", options);
    list->add_flag("--json", options->json);

    CLI::App* exporting = AddDumpCommand(&app, "export", options);
    exporting->add_option("--format", options->format);
    AddSavingOptions(exporting, &exportSelection, options);

    CLI::App* plot = AddDumpCommand(&app, "plot", options);
    plot->add_option("--id", plotId)->required();
    plot->add_option("--nth", plotNth);
    plot->add_option("--from", plotFrom);
    plot->add_option("--to", plotTo);
    plot->add_option("-o,--output", options->outputFile);

    CLI::App* ports = app.add_subcommand("ports");

    // The commands that say more than their output.
    for (CLI::App* command : {download, exporting, plot, ports}) command->add_flag("-q,--quiet", options->quiet);

    CLI::App* help = app.add_subcommand("help");
    help->add_option("COMMAND", line->helpTopic);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            // --help and --version: their text is the output, so a failure to write it counts.
            app.exit(error);
            return FlushStandardOutput() ? EXIT_OK : EXIT_OTHER;
        }
        std::string what = error.what();
        std::string first = argc >= 2 ? argv[1] : "";
        if (argc < 2) what = "no command given";
        else if (!FirstOptionProblem(first).empty()) what = FirstOptionProblem(first);
        else if (first[0] != '-' && first != "help" && !IsCommandName(first)) what = "unknown command '" + first + "'";
        return UsageError(what, CommandIn(argc, argv));
    }

    std::string problem;
    if (help->parsed()) {
        line->command = COMMAND_HELP;
        if (!line->helpTopic.empty() && !IsCommandName(line->helpTopic))
            return UsageError("no command '" + line->helpTopic + "'", "");
    } else if (download->parsed()) {
        line->command = COMMAND_DOWNLOAD;
        problem = DownloadProblem(*options);
        if (problem.empty()) problem = SelectionProblem(downloadSelection, options);
        if (!problem.empty()) return UsageError(problem, "download");
    } else if (list->parsed()) {
        line->command = COMMAND_LIST;
    } else if (exporting->parsed()) {
        line->command = COMMAND_EXPORT;
        problem = SelectionProblem(exportSelection, options);
        if (problem.empty() && options->format != "text" && options->format != "csv")
            problem = "--format takes text or csv";
        if (!problem.empty()) return UsageError(problem, "export");
    } else if (ports->parsed()) {
        line->command = COMMAND_PORTS;
    } else {
        line->command = COMMAND_PLOT;
        problem = PlotProblem(plotId, plotNth, options);
        if (problem.empty()) problem = SpanProblem(plotFrom, plotTo, options);
        if (!problem.empty()) return UsageError(problem, "plot");
    }
    return -1;
}
