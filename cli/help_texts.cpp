// The help texts of zelkorva-cli: the tool's, each command's, and the exit codes.
#include "help_texts.h"

#include <stdio.h>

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

const char GENERAL_HELP[] =
    "usage: zelkorva-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Downloads the data logger's memory over a serial line (115200 baud, 8N1), lists its datasets\n"
    "and saves them as the same text files as the Zelkorva Downloader (id_<id>.txt, CR LF).\n"
    "\n"
    "commands:\n"
    "  download PORT [PORT ...] [-o DIR] [--ids 7,9 | --all] [--dump FILE] [--force] [--wait] [--json]\n"
    "  list DUMPFILE [--json]\n"
    "  export DUMPFILE [-o DIR] [--ids 7,9 | --all] [--format text|csv] [--force]\n"
    "  plot DUMPFILE --id N [--nth K] [--from S] [--to S] [-o FILE.svg | -o -]\n"
    "  ports\n"
    "  help [COMMAND]\n"
    "\n"
    "Options take their value as the next argument or after '=' (--ids=7,9); -o is also --output;\n"
    "'--' ends the options; numbers are decimal. download, export, plot and ports take -q (--quiet):\n"
    "errors only on standard error, no progress or notes. 'zelkorva-cli help COMMAND' tells more\n"
    "about a command; -h (--help) prints this help, -V (--version) the version.\n";

const char DOWNLOAD_USAGE[] =
    "usage: zelkorva-cli download PORT [PORT ...] [-o DIR] [--ids 7,9 | --all] [--dump FILE] [--force] [--wait] "
    "[--json]\n";
const char DOWNLOAD_HELP[] =
    "\n"
    "Runs the exchange with the logger on PORT (for example /dev/ttyUSB0, or COM3 on Windows;\n"
    "'zelkorva-cli ports' lists them) and prints one line per dataset:\n"
    "\"id: N<TAB>frequency: F<TAB>samples: L\".\n"
    "  -o, --output DIR  folder for the dump and the dataset files (default: the current folder;\n"
    "                    made if missing, with the folders above it)\n"
    "  --ids LIST        save the datasets with these ids (comma-separated, 0 to 255)\n"
    "  --all             save every dataset\n"
    "  --force           replace dataset files that exist (without it they are left as they are),\n"
    "                    and a --dump FILE that exists, once the new dump's first bytes are in\n"
    "  --dump FILE       the file for the raw dump (default: dump-<port>-<UTC time>.bin in the\n"
    "                    output folder); it must not exist yet, unless --force\n"
    "  --wait            a logger still sending an earlier transfer is waited for (as long as a\n"
    "                    full memory takes, about 25 minutes) instead of giving exit code 8\n"
    "  --json            print one JSON object instead of the lines: {\"ports\": [{\"port\": PORT,\n"
    "                    \"exit\": CODE, \"announced\": N, \"received\": N, \"dump\": PATH,\n"
    "                    \"files\": [PATH, ...], \"datasets\": [as list --json]}, ...]}\n"
    "  -v, --verbose     show the exchange's log lines on standard error (PORT: in front of each\n"
    "                    with several ports)\n"
    "  -q, --quiet       errors only on standard error: no progress, no notes\n"
    "Without --ids or --all nothing is saved. A repeated id is saved as id_<id>_2.txt and so on.\n"
    "The dump goes to its file as it arrives; a dump file that holds bytes of the dump is never\n"
    "removed. The folder and the dump file are made before the logger is woken, and the line must\n"
    "have been quiet for a moment: a logger still sending an earlier transfer gives exit code 8.\n"
    "When the length arrives and the disk has less room than the dump needs, or when a write to\n"
    "the dump file fails, the transfer stops at once with exit code 6. Ctrl-C (SIGINT, SIGTERM,\n"
    "SIGHUP) stops the transfer; what arrived is kept, listed and saved, with exit code 130 (a\n"
    "second Ctrl-C ends at once, saying where the dump is kept). A logger that was stopped goes on\n"
    "sending the rest of its memory: the message says for how long.\n"
    "With several ports the transfers run at the same time, each port's files go into a folder\n"
    "of its own under DIR named after the port (ttyUSB0, COM10; COM3-port for a name Windows\n"
    "keeps for a device), each port's list follows a line \"port: PORT\", and one summary line\n"
    "per port ends the output.\n";

const char LIST_USAGE[] = "usage: zelkorva-cli list DUMPFILE [--json]\n";
const char LIST_HELP[] =
    "\n"
    "Prints one line per dataset of a saved dump, every one of them, as the download does.\n"
    "  --json  print one JSON object instead: {\"bytes\": N, \"complete\": true, \"datasets\":\n"
    "          [{\"id\": 7, \"frequency\": 25, \"bytes\": 3200, \"records\": 400, \"complete\": true,\n"
    "          \"seconds\": 16.0}, ...]} (seconds is null for a frequency of 0)\n"
    "An empty dump gives exit code 4, a cut-off one (its last dataset or header cut short) 5.\n";

const char EXPORT_USAGE[] =
    "usage: zelkorva-cli export DUMPFILE [-o DIR] [--ids 7,9 | --all] [--format text|csv] [--force]\n";
const char EXPORT_HELP[] =
    "\n"
    "Saves the datasets of a saved dump as files, as the download does.\n"
    "  -o, --output DIR  folder for the dataset files (default: the current folder; made if missing,\n"
    "                    with the folders above it)\n"
    "  --ids LIST        save the datasets with these ids (comma-separated, 0 to 255)\n"
    "  --all             save every dataset (the default)\n"
    "  --format FORMAT   text: the program's files, id_<id>.txt (the default);\n"
    "                    csv: id_<id>.csv, a row \"time_s,counter,x,y,z\" and one per record\n"
    "  --force           replace files that exist (without it they are left as they are)\n"
    "A repeated id is saved as id_<id>_2.txt and so on.\n";

const char PLOT_USAGE[] =
    "usage: zelkorva-cli plot DUMPFILE --id N [--nth K] [--from S] [--to S] [-o FILE.svg | -o -]\n";
const char PLOT_HELP[] =
    "\n"
    "Draws a dataset of a saved dump as an SVG file: its three values against time in seconds (the\n"
    "record's index over the sample frequency; the index itself at 0 Hz), the value axis fitted to\n"
    "the data. Records that hold a counter alone leave gaps in the lines; a dataset of counters\n"
    "alone is drawn as its counter. A long dataset is thinned to the lowest and highest value of\n"
    "each pixel column, so its peaks stay and the file stays small.\n"
    "  --id N             the dataset's id\n"
    "  --nth K            the K-th dataset with that id (default 1), for a repeated id\n"
    "  --from S           draw from S seconds into the dataset on (default: its start; at 0 Hz\n"
    "                     S is a record index); 12 or 0.25\n"
    "  --to S             draw up to S seconds (default: its end); the span drawn is widened to\n"
    "                     whole records and to at least 10, and the value axis fits its records\n"
    "  -o, --output FILE  the SVG file (default: id_N.svg, id_N_K.svg for K above 1); - for\n"
    "                     standard output\n"
    "A dataset that the dump's end cuts off is drawn with the records that arrived, and the cut\n"
    "is reported (exit code 5); a record that stands alone is drawn as a dot.\n";

const char PORTS_USAGE[] = "usage: zelkorva-cli ports\n";
const char PORTS_HELP[] =
    "\n"
    "Lists the serial ports, one a line: the name to give download, its kind and, where the system\n"
    "tells, what it points to. Linux: the links of /dev/serial/by-id (stable names of USB adapters),\n"
    "the USB and ACM devices, and the ttyS ports that have a device behind them; macOS: /dev/cu.*;\n"
    "Windows: the COM ports that exist.\n"
    "The folders can be pointed elsewhere with ZELKORVA_SERIAL_BY_ID, ZELKORVA_DEV_DIR and\n"
    "ZELKORVA_SYS_TTY_DIR (/sys/class/tty).\n";

const char HELP_USAGE[] = "usage: zelkorva-cli help [COMMAND]\n";
const char HELP_HELP[] =
    "\n"
    "Prints the usage of the tool, or tells more about one command: download, list, export, plot,\n"
    "ports or help.\n";

struct CommandText {
    const char* name;
    const char* usage;
    const char* help;
};

const CommandText COMMANDS[] = {
    {"download", DOWNLOAD_USAGE, DOWNLOAD_HELP},
    {"list", LIST_USAGE, LIST_HELP},
    {"export", EXPORT_USAGE, EXPORT_HELP},
    {"plot", PLOT_USAGE, PLOT_HELP},
    {"ports", PORTS_USAGE, PORTS_HELP},
    {"help", HELP_USAGE, HELP_HELP},
};

const CommandText* CommandNamed(const std::string& name)
{
    for (const CommandText& command : COMMANDS) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

}  // namespace

bool IsCommandName(const std::string& name)
{
    return CommandNamed(name) != nullptr;
}

const char* UsageLine(const std::string& command)
{
    const CommandText* text = CommandNamed(command);
    return text != nullptr ? text->usage : "usage: zelkorva-cli COMMAND [ARGUMENTS]\n";
}

std::string HelpFor(const std::string& command)
{
    const CommandText* text = CommandNamed(command);
    if (text == nullptr) return std::string(GENERAL_HELP) + "\n" + ExitCodesHelp();
    return std::string(text->usage) + text->help + "\n" + ExitCodesHelp();
}

int RunHelp(const std::string& topic)
{
    fputs(HelpFor(topic).c_str(), stdout);
    // The help is the output: a help that could not be written is a failure.
    return FlushStandardOutput() ? EXIT_OK : EXIT_OTHER;
}
