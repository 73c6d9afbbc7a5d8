// zelkorva-cli: the logger download from a terminal, and the same listing, export and a plot from a
// saved dump; a front end over the same exchange, decoder and writers as the program. main reads
// the command line and hands the command to the file that runs it.
#include "command_line.h"
#include "download_command.h"
#include "export_command.h"
#include "help_texts.h"
#include "list_command.h"
#include "messages.h"
#include "plot_command.h"
#include "ports_command.h"
#include "process_start.h"

int main(int argc, char** argv)
{
    PrepareProcess();
    CommandLine line;
    int ended = ParseCommandLine(argc, argv, &line);
    if (ended >= 0) return ended;
    SetQuiet(line.options.quiet);
    switch (line.command) {
    case COMMAND_HELP: return RunHelp(line.helpTopic);
    case COMMAND_DOWNLOAD: return RunDownload(line.options);
    case COMMAND_LIST: return RunList(line.options);
    case COMMAND_EXPORT: return RunExport(line.options);
    case COMMAND_PLOT: return RunPlot(line.options);
    case COMMAND_PORTS: return RunPorts();
    }
    return 1;
}
