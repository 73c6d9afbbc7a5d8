// RunExport: the files, then what is wrong with the dump.
#include "export_command.h"

#include <vector>

#include "dump_datasets.h"
#include "exit_codes.h"

int RunExport(const CliOptions& options)
{
    std::vector<unsigned char> dump;
    if (!ReadSavedDump(options.sourceDump, &dump)) return EXIT_FILE;
    DumpSurvey survey;
    SurveyDump(dump.data(), (int32_t)dump.size(), &survey);
    if (dump.empty()) return CheckDump(survey);
    std::string folder = options.outputFolder.empty() ? "." : options.outputFolder;
    int code = SaveDatasets(survey, options, folder, !options.haveIds);
    return FirstInPrecedence(CheckDump(survey), code);
}
