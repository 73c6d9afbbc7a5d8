// RunExport: the files, then what is wrong with the dump.
#include "export_command.h"

#include <vector>

#include "dump_datasets.h"
#include "exit_codes.h"

int RunExport(const CliOptions& options)
{
    SavedDump dump;
    int read = ReadSavedDump(options.sourceDump, &dump);
    if (read != EXIT_OK) return read;
    DumpSurvey survey;
    SurveyDump(dump.bytes, (int32_t)dump.size, &survey);
    if (dump.size == 0) return CheckDump(survey);
    std::string folder = options.outputFolder.empty() ? "." : options.outputFolder;
    int code = SaveDatasets(survey, options, folder, !options.haveIds);
    return FirstInPrecedence(CheckDump(survey), code);
}
