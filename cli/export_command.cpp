// RunExport: the files, then what is wrong with the dump.
#include "export_command.h"

#include <vector>

#include "dump_datasets.h"
#include "exit_codes.h"

int RunExport(const CliOptions& options)
{
    SavedDump dump;
    DumpSurvey survey;
    int read = ReadDatasetsOfSavedDump(options.sourceDump, &dump, &survey);
    if (read != EXIT_OK) return read;
    std::string folder = options.outputFolder.empty() ? "." : options.outputFolder;
    int code = SaveDatasets(survey, options, folder, !options.haveIds);
    return FirstInPrecedence(CheckDump(survey), code);
}
