// RunList: the lines (or the JSON object) on standard output, what is wrong with the dump on
// standard error.
#include "list_command.h"

#include <stdio.h>

#include <vector>

#include "../data/dump_json.h"
#include "dump_datasets.h"
#include "exit_codes.h"
#include "messages.h"

int RunList(const CliOptions& options)
{
    SavedDump dump;
    DumpSurvey survey;
    int read = ReadSavedDump(options.sourceDump, &dump, &survey);
    if (read != EXIT_OK) return read;
    if (options.json) WriteDumpJson(stdout, survey);
    else PrintDatasetLines(survey);
    int code = CheckDump(survey);
    if (FlushStandardOutput().code != 0) code = FirstInPrecedence(code, EXIT_FILE);
    return code;
}
