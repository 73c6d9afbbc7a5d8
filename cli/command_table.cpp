// The rows of zelkorva-cli's commands: their options, checks and help texts, and what runs them.
#include "command_table.h"

#include "download_command.h"
#include "export_command.h"
#include "help_texts.h"
#include "list_command.h"
#include "option_checks.h"
#include "plot_command.h"
#include "ports_command.h"
#include "watch_command.h"

const char HELP_OPTION[] = "-h,--help";
const char VERSION_OPTION[] = "-V,--version";

namespace {

// The ways an option is given, each with where its value goes.
OptionRow Flag(const char* names, bool CliOptions::*flag, const char* help)
{
    return {OPTION_FLAG, names, nullptr, false, flag, nullptr, nullptr, nullptr, help};
}

OptionRow Value(const char* names, const char* value, std::string CliOptions::*text, const char* help)
{
    return {OPTION_VALUE, names, value, false, nullptr, text, nullptr, nullptr, help};
}

OptionRow CheckedValue(const char* names, const char* value, ValueCheck check, const char* help, bool required = false)
{
    return {OPTION_VALUE, names, value, required, nullptr, nullptr, nullptr, check, help};
}

OptionRow Word(const char* name, std::string CliOptions::*text, bool required)
{
    return {ARGUMENT_WORD, name, nullptr, required, nullptr, text, nullptr, nullptr, nullptr};
}

OptionRow Words(const char* name, std::vector<std::string> CliOptions::*words)
{
    return {ARGUMENT_WORDS, name, nullptr, false, nullptr, nullptr, words, nullptr, nullptr};
}

OptionRow Values(const char* names, const char* value, std::vector<std::string> CliOptions::*words, const char* help)
{
    return {OPTION_VALUES, names, value, false, nullptr, nullptr, words, nullptr, help};
}

// The commands that say more than their output take --quiet; the help lists it for download.
const char QUIET_HELP[] = "errors only on standard error: no progress, no notes";
OptionRow Quiet(const char* help)
{
    return Flag("-q,--quiet", &CliOptions::quiet, help);
}

const char IDS_HELP[] = "save the datasets with these ids (comma-separated, 0 to 255)";

// The options a download and the watch that repeats it share.
OptionRow Output()
{
    return Value("-o,--output", "DIR", &CliOptions::outputFolder,
                 "folder for the dump and the dataset files (default: the current folder;\n"
                 "made if missing, with the folders above it)");
}

OptionRow Force(const char* help)
{
    return Flag("--force", &CliOptions::force, help);
}

OptionRow Wait()
{
    return Flag("--wait", &CliOptions::wait,
                "a logger still sending an earlier transfer is waited for (as long as a\n"
                "full memory takes, about 25 minutes) instead of giving exit code 8");
}

OptionRow Verbose()
{
    return Flag("-v,--verbose", &CliOptions::verbose,
                "show the exchange's log lines on standard error (PORT: in front of each\n"
                "with several ports)");
}

OptionRow DownloadFormat()
{
    return CheckedValue("--format", "FORMAT", TakeFormat,
                        "text: the program's files, id_<id>.txt (the default); csv: id_<id>.csv;\n"
                        "tidy: every record in one table, samples.csv (with --site), else\n"
                        "samples-<port>-<UTC time>.csv beside the dump; a format saves as --all does");
}

OptionRow Site()
{
    return CheckedValue("--site", "NAME", TakeSite,
                        "put each download into a folder of its own,\n"
                        "DIR/site=NAME/logger=LOGGER/date=YYYY-MM-DD/<UTC time>/\n"
                        "(1 to 64 letters, digits, '-', '_' and '.', not starting with '.')");
}

OptionRow Logger()
{
    return Values("--logger", "NAME", &CliOptions::loggers,
                  "the logger's name (the same rule; default: the port's folder name, ttyUSB0);\n"
                  "with several ports PORT=NAME, once for each port named");
}

OptionRow NewOnly(const char* help)
{
    return Flag("--new-only", &CliOptions::newOnly, help);
}

CommandRow Download()
{
    return {"download", "download the logger on one or more ports",
            "PORT [PORT ...] [-o DIR] [--ids 7,9 | --all] [--dump FILE] [--force] [--wait] [--json]",
            "Runs the exchange with the logger on PORT (for example /dev/ttyUSB0, or COM3 on Windows;\n"
            "'zelkorva-cli ports' lists them) and prints one line per dataset:\n"
            "\"id: N<TAB>frequency: F<TAB>samples: L\".\n",
            {
                Words("PORT", &CliOptions::ports),
                Output(),
                CheckedValue("--ids", "LIST", TakeIds, IDS_HELP),
                Flag("--all", &CliOptions::all, "save every dataset"),
                Force("replace dataset files that exist (without it they are left as they are),\n"
                      "and a --dump FILE that exists, once the new dump's first bytes are in"),
                Value("--dump", "FILE", &CliOptions::dumpFile,
                      "the file for the raw dump (default: dump-<port>-<UTC time>.bin in the\n"
                      "output folder; its folder made if missing, as -o's is); it must not exist\n"
                      "yet, unless --force"),
                Wait(),
                Flag("--json", &CliOptions::json,
                     "print one JSON object instead of the lines: {\"ports\": [{\"port\": PORT,\n"
                     "\"exit\": CODE, \"announced\": N, \"received\": N, \"dump\": PATH,\n"
                     "\"files\": [PATH, ...], \"datasets\": [as list --json]}, ...]}; names in UTF-8"),
                Verbose(),
                Quiet(QUIET_HELP),
                DownloadFormat(),
                Site(),
                Logger(),
                NewOnly("save only the datasets that no earlier download's record lists with a file\n"
                        "(the records under DIR/site=NAME/logger=LOGGER/; without --site those in DIR\n"
                        "and in the folders in it); it saves as --all does, and --json gives the\n"
                        "counts \"new\" and \"collected\""),
            },
            "Without --ids, --all, --format or --new-only nothing is saved. A repeated id is saved as\n"
            "id_<id>_2.txt and so on.\n"
            "The dump goes to its file as it arrives; a dump file that holds bytes of the dump is never\n"
            "removed. The folder and the dump file are made before the logger is woken, and the line must\n"
            "have been quiet for a moment and stay quiet while the logger wakes up: a logger still\n"
            "sending an earlier transfer gives exit code 8.\n"
            "When the length arrives and the disk has less room than the dump needs, or when a write to\n"
            "the dump file fails, the transfer stops at once with exit code 6. Ctrl-C (SIGINT, SIGTERM,\n"
            "SIGHUP) stops the transfer; what arrived is kept, listed and saved, with exit code 130 (a\n"
            "second Ctrl-C ends at once, saying where the dump is kept). A logger that was stopped goes on\n"
            "sending the rest of its memory: the message says for how long.\n"
            "With several ports the transfers run at the same time, each port's files go into a folder\n"
            "of its own under DIR named after the port (ttyUSB0, COM10; COM3-port for a name Windows\n"
            "keeps for a device), each port's list follows a line \"port: PORT\", every message about a\n"
            "port begins with \"PORT: \", and one summary line per port ends the output. A port named\n"
            "twice (COM3 and com3, a link and the device it points to) is a usage error.\n"
            "Beside every dump goes the download's record, dump-<port>-<UTC time>.json (with --dump FILE,\n"
            "FILE.json): the program, the port, the site and logger, the start and end in UTC, the bytes\n"
            "announced and received, the exit code, and the SHA-256 of the dump and of each dataset.\n",
            DownloadProblem, RunDownload};
}

CommandRow Watch()
{
    return {"watch", "download each logger as it is plugged in, unattended",
            "PORT [PORT ...] [--every SECONDS] [--count N] [the options of download]",
            "Watches the ports and downloads the logger on each one when the port is there (a USB adapter\n"
            "plugged in), saving the datasets that are new as download --new-only does. After a download it\n"
            "waits until the port has gone and come back (the next logger on the same adapter), or with\n"
            "--every until that time has passed; a port that is not there is looked for every second, and a\n"
            "try that brought no dump (the logger did not answer) is made again after --every (default\n"
            "60 s). One line per event on standard error, after the time in UTC; a download that fails is\n"
            "reported with its exit code as download gives it, and the watch goes on.\n",
            {
                Words("PORT", &CliOptions::ports),
                Output(),
                CheckedValue("--ids", "LIST", TakeIds, IDS_HELP),
                Flag("--all", &CliOptions::all, "save every new dataset (the default)"),
                Force("replace dataset files that exist (without it they are left as they are)"),
                Wait(),
                Flag("--json", &CliOptions::json,
                     "print one JSON object per download on standard output, one a line, as\n"
                     "download --json gives each port"),
                Verbose(),
                Quiet("errors only: the failures' lines, no other events"),
                DownloadFormat(),
                Site(),
                Logger(),
                NewOnly("always on: only the datasets that no earlier record lists with a file\n"
                        "are saved"),
                CheckedValue("--every", "SECONDS", TakeEvery,
                             "download a port that stays again after SECONDS, and try again after\n"
                             "SECONDS when a try brought no dump (default 60)"),
                CheckedValue("--count", "N", TakeCount, "end after N downloads that brought a dump"),
            },
            "Ports that come while a download runs are downloaded once it has ended. Ctrl-C during a download\n"
            "ends as it ends a download (what arrived is kept, exit code 130); while only waiting it ends at\n"
            "once with exit code 0, as --count does after its downloads.\n",
            WatchProblem, RunWatch};
}

CommandRow List()
{
    return {"list", "list the datasets of a saved dump", "DUMPFILE [--json]",
            "Prints one line per dataset of a saved dump, every one of them, as the download does.\n",
            {
                Word("DUMPFILE", &CliOptions::sourceDump, true),
                Flag("--json", &CliOptions::json,
                     "print one JSON object instead: {\"bytes\": N, \"complete\": true, \"datasets\":\n"
                     "[{\"id\": 7, \"frequency\": 25, \"bytes\": 3200, \"records\": 400, \"complete\": true,\n"
                     "\"seconds\": 16.0}, ...]} (seconds is null for a frequency of 0)"),
            },
            "An empty dump gives exit code 4, a cut-off one (its last dataset or header cut short) 5. A\n"
            "file larger than a dump can be (16777215 bytes) is refused, with exit code 6.\n",
            nullptr, RunList};
}

CommandRow Export()
{
    return {"export", "save the datasets of a saved dump as files",
            "DUMPFILE [-o DIR] [--ids 7,9 | --all] [--format text|csv|tidy] [--force]",
            "Saves the datasets of a saved dump as files, as the download does.\n",
            {
                Word("DUMPFILE", &CliOptions::sourceDump, true),
                Value("-o,--output", "DIR", &CliOptions::outputFolder,
                      "folder for the dataset files (default: the current folder; made if missing,\n"
                      "with the folders above it)"),
                CheckedValue("--ids", "LIST", TakeIds, IDS_HELP),
                Flag("--all", &CliOptions::all, "save every dataset (the default)"),
                CheckedValue("--format", "FORMAT", TakeFormat,
                             "text: the program's files, id_<id>.txt (the default);\n"
                             "csv: id_<id>.csv, a row \"time_s,counter,x,y,z\" and one per record;\n"
                             "tidy: samples.csv, a row \"dataset,nth,record,time_s,counter,x,y,z\" and one\n"
                             "per record of every dataset"),
                Flag("--force", &CliOptions::force, "replace files that exist (without it they are left as they are)"),
                Quiet(nullptr),
            },
            "A repeated id is saved as id_<id>_2.txt and so on.\n", nullptr, RunExport};
}

CommandRow Plot()
{
    return {"plot", "draw a dataset of a saved dump as an SVG file",
            "DUMPFILE --id N [--nth K] [--from S] [--to S] [-o FILE.svg | -o -]",
            "Draws a dataset of a saved dump as an SVG file: its three values against time in seconds (the\n"
            "record's index over the sample frequency; the index itself at 0 Hz), the value axis fitted to\n"
            "the data. Records that hold a counter alone leave gaps in the lines; a dataset of counters\n"
            "alone is drawn as its counter. A long dataset is thinned to the lowest and highest value of\n"
            "each pixel column, so its peaks stay and the file stays small.\n",
            {
                Word("DUMPFILE", &CliOptions::sourceDump, true),
                CheckedValue("--id", "N", TakePlotId, "the dataset's id", true),
                CheckedValue("--nth", "K", TakePlotNth, "the K-th dataset with that id (default 1), for a repeated id"),
                CheckedValue("--from", "S", TakePlotFrom,
                             "draw from S seconds into the dataset on (default: its start; at 0 Hz\n"
                             "S is a record index); 12 or 0.25"),
                CheckedValue("--to", "S", TakePlotTo,
                             "draw up to S seconds (default: its end); the span drawn is widened to\n"
                             "whole records and to at least 10, and the value axis fits its records"),
                Value("-o,--output", "FILE", &CliOptions::outputFile,
                      "the SVG file (default: id_N.svg, id_N_K.svg for K above 1); - for\n"
                      "standard output"),
                Quiet(nullptr),
            },
            "A dataset that the dump's end cuts off is drawn with the records that arrived, and the cut\n"
            "is reported (exit code 5); a record that stands alone is drawn as a dot.\n",
            nullptr, RunPlot};
}

CommandRow Ports()
{
    return {"ports", "list the serial ports", "",
            "Lists the serial ports, one a line: the name to give download, its kind and, where the system\n"
            "tells, what it points to. Linux: the links of /dev/serial/by-id (stable names of USB adapters),\n"
            "the USB and ACM devices, and the ttyS ports that have a UART behind them; macOS: /dev/cu.*;\n"
            "Windows: the COM ports that exist.\n"
            "The folders can be pointed elsewhere with ZELKORVA_SERIAL_BY_ID, ZELKORVA_DEV_DIR and\n"
            "ZELKORVA_SYS_TTY_DIR (/sys/class/tty).\n",
            {Quiet(nullptr)}, "", nullptr, RunPorts};
}

// The help's lines are no wider than 97 columns: the text broken at the last space that keeps a
// line within that.
std::string Wrapped(const std::string& text)
{
    const size_t width = 97;
    std::string lines;
    size_t start = 0;
    while (text.size() - start > width) {
        size_t space = text.rfind(' ', start + width);
        if (space == std::string::npos || space <= start) break;
        lines += text.substr(start, space - start) + "\n";
        start = space + 1;
    }
    return lines + text.substr(start) + "\n";
}

// The help command, whose text names the other commands and itself.
CommandRow Help(const std::vector<CommandRow>& others)
{
    std::string names;
    for (const CommandRow& command : others) names += std::string(command.name) + (&command == &others.back() ? "" : ", ");
    std::string about = "Prints the usage of the tool, or tells more about one command: " + names + " or help.";
    return {"help", "tell more about a command", "[COMMAND]", Wrapped(about),
            {Word("COMMAND", &CliOptions::helpTopic, false)}, "", HelpTopicProblem, RunHelp};
}

std::vector<CommandRow> AllCommands()
{
    std::vector<CommandRow> rows = {Download(), Watch(), List(), Export(), Plot(), Ports()};
    rows.push_back(Help(rows));
    return rows;
}

}  // namespace

const std::vector<CommandRow>& Commands()
{
    static const std::vector<CommandRow> rows = AllCommands();
    return rows;
}

const CommandRow* FindCommand(const std::string& name)
{
    for (const CommandRow& command : Commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

std::string OptionLabel(const OptionRow& option)
{
    std::string label = option.names;
    size_t comma = label.find(',');
    if (comma != std::string::npos) label.replace(comma, 1, ", ");
    return label;
}
