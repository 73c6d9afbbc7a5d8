// RunPlot: the dataset found, refused when it has nothing to draw, and drawn to its file or to
// standard output.
#include "plot_command.h"

#include <stdio.h>

#include <string>
#include <vector>

#include "../data/dataset_files.h"
#include "../data/dump_survey.h"
#include "../data/svg_plot.h"
#include "dump_datasets.h"
#include "exit_codes.h"
#include "messages.h"

int RunPlot(const CliOptions& options)
{
    std::vector<unsigned char> dump;
    if (!ReadSavedDump(options.sourceDump, &dump)) return EXIT_FILE;
    DumpSurvey survey;
    SurveyDump(dump.data(), (int32_t)dump.size(), &survey);
    const DatasetEntry* entry = nullptr;
    int found = 0;
    for (const DatasetEntry& dataset : survey.datasets) {
        if (dataset.id == options.plotId && ++found == options.plotNth) {
            entry = &dataset;
            break;
        }
    }
    std::string id = std::to_string(options.plotId);
    if (entry == nullptr) {
        if (found == 0) return Error(EXIT_IDS_MISSING, "no dataset with id " + id + " in the dump");
        return Error(EXIT_IDS_MISSING, "the dump holds " + std::to_string(found) + " dataset" + (found == 1 ? "" : "s") +
                                           " with id " + id + ", not " + std::to_string(options.plotNth));
    }
    if (DatasetPlotKindOf(*entry) == PLOT_NOTHING)
        return Error(EXIT_NO_DATA, "dataset " + id + " holds no sample records: nothing to plot");
    if (options.outputFile == "-") {
        WriteDatasetSvg(stdout, *entry);
        return FlushStandardOutput() ? EXIT_OK : EXIT_FILE;
    }
    std::string path = options.outputFile;
    if (path.empty()) {
        char name[64];
        FormatDatasetFileName(name, sizeof name, options.plotId, options.plotNth, "svg");
        path = name;
    }
    // Written under a temporary name and renamed, so a failed write leaves no half plot.
    uint32_t error = 0;
    if (SaveDatasetSvgFile(path.c_str(), *entry, &error) != 0)
        return Error(EXIT_FILE, FileProblem(path, "cannot write the plot", error));
    fprintf(stderr, "wrote %s\n", path.c_str());
    return EXIT_OK;
}
