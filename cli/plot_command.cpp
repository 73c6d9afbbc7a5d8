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
#include "formatted.h"
#include "messages.h"

namespace {

// The dataset asked for into *dataset; false, the exit code said, when there is none.
bool FindDataset(const DumpSurvey& survey, const CliOptions& options, DatasetEntry* dataset, int* code)
{
    int found = 0;
    DatasetWalk walk;
    StartDatasetWalk(survey, &walk);
    while (NextDataset(&walk, dataset)) {
        if (dataset->id == options.plotId && ++found == options.plotNth) return true;
    }
    std::string id = std::to_string(options.plotId);
    if (found == 0) *code = Error(EXIT_IDS_MISSING, "no dataset with id " + id + " in the dump");
    else
        *code = Error(EXIT_IDS_MISSING, "the dump holds " + std::to_string(found) + " dataset" + (found == 1 ? "" : "s") +
                                            " with id " + id + ", not " + std::to_string(options.plotNth));
    return false;
}

// Draws the dataset, or the span of it that --from and --to give, to its file or to standard
// output; the exit code. The records are read once whole, for the view's pyramid, and then only
// those at the ends of the plot's columns.
int Draw(const DatasetEntry& entry, const CliOptions& options)
{
    PlotView view;
    OpenPlotView(entry, &view);
    std::string dataset = "dataset " + std::to_string(options.plotId);
    if (view.pyramid.records == 0) return Error(EXIT_NO_DATA, dataset + " holds no sample records: nothing to plot");
    if (options.plotFrom >= 0 || options.plotTo >= 0) {
        double frequency = entry.frequency > 0 ? entry.frequency : 1;
        double end = view.pyramid.records / frequency;
        double from = options.plotFrom >= 0 ? options.plotFrom : 0, to = options.plotTo >= 0 ? options.plotTo : end;
        if (!ShowPlotViewSpan(&view, from, to))
            return Error(EXIT_NO_DATA, dataset + " has no records from " + Formatted("%g", from) + " to " +
                                           Formatted("%g", to) + (entry.frequency > 0 ? " s: it lasts " : ": it holds ") +
                                           Formatted("%g", end) + (entry.frequency > 0 ? " s" : " records"));
    }
    DatasetPlot plot = MakeSvgPlot(view);
    if (options.outputFile == "-") {
        WriteDatasetPlotSvg(stdout, entry, plot);
        return FlushStandardOutput().code == 0 ? EXIT_OK : EXIT_FILE;
    }
    std::string path = options.outputFile;
    if (path.empty()) {
        char name[64];
        FormatDatasetFileName(name, sizeof name, options.plotId, options.plotNth, "svg");
        path = name;
    }
    // Written under a temporary name and renamed, so a failed write leaves no half plot.
    uint32_t error = 0;
    if (SaveDatasetPlotSvgFile(path.c_str(), entry, plot, &error) != 0)
        return Error(EXIT_FILE, FileProblem(path, "cannot write the plot", error));
    Note("wrote %s\n", Quoted(path).c_str());
    return EXIT_OK;
}

}  // namespace

int RunPlot(const CliOptions& options)
{
    SavedDump dump;
    DumpSurvey survey;
    int read = ReadDatasetsOfSavedDump(options.sourceDump, &dump, &survey);
    if (read != EXIT_OK) return read;
    int code = EXIT_OK;
    DatasetEntry entry;
    if (FindDataset(survey, options, &entry, &code)) code = Draw(entry, options);
    // What arrived of a dataset the dump's end cuts is drawn, and the cut said, as list says it.
    return FirstInPrecedence(CheckDump(survey), code);
}
