// zelkorva-cli: the logger download from a terminal, and the same listing, export and a plot from a
// saved dump; a front end over the same exchange, decoder and writers as the program. main reads
// the command line and hands the command to the function its row names.
#include "command_line.h"
#include "exit_codes.h"
#include "messages.h"
#include "process_start.h"

int main(int argc, char** argv)
{
    PrepareProcess();
    CommandLine line;
    switch (ParseCommandLine(argc, argv, &line)) {
    case LINE_TO_RUN: break;
    case LINE_ANSWERED: return EXIT_OK;
    case LINE_USAGE_ERROR: return EXIT_USAGE;
    case LINE_FAILED: return EXIT_OTHER;
    }
    SetQuiet(line.options.quiet);
    return line.command->run(line.options);
}
