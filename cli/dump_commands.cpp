// The commands over a saved dump: list, export and plot, and what the download shares with them.
#include <stdio.h>

#include <string>
#include <vector>

#include "../common/files.h"
#include "../common/result_codes.h"
#include "../data/dataset_files.h"
#include "../data/dataset_list_line.h"
#include "../data/dump_decoder.h"
#include "../data/dataset_csv.h"
#include "../data/dump_json.h"
#include "../data/dump_survey.h"
#include "../data/svg_plot.h"
#include "cli_common.h"
#include "messages.h"

namespace {

// The dump decoded last, every record of it.
DumpSurvey Decoded;

// Of two exit codes, the one that comes first in the order 130, 3, 5, 8, 4, 6, 7, 1.
int FirstInOrder(int a, int b)
{
    static const int ORDER[] = {EXIT_INTERRUPTED, EXIT_PORT, EXIT_SHORT_TRANSFER,
                                EXIT_STILL_SENDING, EXIT_NO_DATA, EXIT_FILE, EXIT_IDS_MISSING, EXIT_OTHER};
    for (int code : ORDER)
        if (a == code || b == code) return code;
    return a != EXIT_OK ? a : b;
}

// The name of the next file for a dataset with this id, by the program's rule (id_7.txt,
// id_7_2.txt, ...), ending in .csv for CSV.
std::string NextFileName(DatasetFileNamer* namer, int32_t id, bool csv)
{
    char name[64];  // "id_255_" and the longest count fit many times
    NextDatasetFileName(namer, id, csv ? "csv" : "txt", name, sizeof name);
    return name;
}

// Writes one dataset file, unless a file is there and force is not given; false, with the
// reason reported, when it is not written.
bool SaveDatasetAs(const std::string& path, const DatasetEntry& entry, bool csv, bool force)
{
    if (!force && PathExists(path.c_str())) {
        Error(EXIT_FILE, path + ": the file exists; --force replaces it");
        return false;
    }
    uint32_t error = 0;
    int32_t saved = csv ? SaveDatasetCsvFile(path.c_str(), entry, &error) : SaveDatasetFile(path.c_str(), entry, &error);
    if (saved != 0) {
        Error(EXIT_FILE, FileProblem(path, "cannot write the file", error));
        return false;
    }
    fprintf(stderr, "wrote %s\n", path.c_str());
    return true;
}

// Says which of the ids asked for no dataset has; EXIT_IDS_MISSING when there is one.
int ReportMissingIds(const CliOptions& o)
{
    bool present[256] = {false};
    for (const DatasetEntry& entry : Decoded.datasets) present[entry.id & 0xFF] = true;
    int code = EXIT_OK;
    for (int id = 0; id < 256; ++id) {
        if (!o.selected[id] || present[id]) continue;
        fprintf(stderr, "zelkorva-cli: no dataset with id %d in the dump\n", id);
        code = EXIT_IDS_MISSING;
    }
    return code;
}

void PrintListLines()
{
    char line[DATASET_LIST_LINE_SIZE];
    for (const DatasetEntry& entry : Decoded.datasets) {
        FormatDatasetListLine(line, sizeof line, entry);
        printf("%s\n", line);
    }
}

// Reads the dump file of the command; false, with the reason reported, when it cannot be read.
bool ReadCommandDump(const CliOptions& o, std::vector<unsigned char>* dump)
{
    uint32_t error = 0;
    if (ReadDumpFile(o.dumpPath, dump, &error) == 0) return true;
    Error(EXIT_FILE, FileProblem(o.dumpPath, "cannot read the dump file", error));
    return false;
}

}  // namespace

int32_t ReadDumpFile(const std::string& path, std::vector<unsigned char>* bytes, uint32_t* systemError)
{
    FILE* file = nullptr;
    int32_t result = OpenFileForReading(path.c_str(), &file, systemError);
    if (result != 0) return result;
    unsigned char chunk[65536];
    size_t got = 0;
    while ((result = ReadFromFile(file, chunk, sizeof chunk, &got, systemError)) == 0 && got > 0) {
        if (bytes->size() + got > 0x7FFFFFFF) {
            // More than the decoder takes.
            *systemError = SYSTEM_ERROR_FILE_TOO_LARGE;
            result = ERR_FILE_READ_FAILED;
            break;
        }
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    fclose(file);
    return result;
}

void DecodeAndList(const unsigned char* dump, int32_t size)
{
    SurveyDump(dump, size, &Decoded);
    PrintListLines();
    FlushStandardOutput();
}

size_t DecodedDatasetCount()
{
    return Decoded.datasets.size();
}

int CheckDecodedDump()
{
    if (Decoded.size == 0) return Error(EXIT_NO_DATA, "the dump is empty");
    if (Decoded.missingPayload > 0) {
        const DatasetEntry& last = Decoded.datasets.back();
        fprintf(stderr,
                "zelkorva-cli: the dump is cut off: its last dataset (id %d) announces %d payload bytes, but the dump "
                "ends after %d of them: %d bytes are missing\n",
                (int)last.id, (int)Decoded.announcedPayload, (int)last.length, (int)Decoded.missingPayload);
        return EXIT_SHORT_TRANSFER;
    }
    if (Decoded.headerBytesLeft > 0) {
        fprintf(stderr,
                "zelkorva-cli: the dump is cut off: it ends %d bytes into a dataset header of 5 bytes: at least %d "
                "bytes are missing\n",
                (int)Decoded.headerBytesLeft, 5 - (int)Decoded.headerBytesLeft);
        return EXIT_SHORT_TRANSFER;
    }
    return EXIT_OK;
}

int SaveDatasets(const CliOptions& o, bool all)
{
    int code = all ? EXIT_OK : ReportMissingIds(o);
    std::string folder = o.outputDir.empty() ? "." : o.outputDir;
    uint32_t error = 0;
    if (MakeFolder(folder.c_str(), &error) != 0) {
        Error(EXIT_FILE, FileProblem(folder, "cannot make the folder", error));
        return FirstInOrder(code, EXIT_FILE);
    }
    bool csv = o.format == "csv";
    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    for (const DatasetEntry& entry : Decoded.datasets) {
        if (!all && !o.selected[entry.id & 0xFF]) continue;
        // Joined here, never cut: a path the system does not take is reported as such.
        std::string path = folder + "/" + NextFileName(&namer, entry.id, csv);
        if (!SaveDatasetAs(path, entry, csv, o.force)) code = FirstInOrder(code, EXIT_FILE);
    }
    return code;
}

int RunList(const CliOptions& o)
{
    std::vector<unsigned char> dump;
    if (!ReadCommandDump(o, &dump)) return EXIT_FILE;
    SurveyDump(dump.data(), (int32_t)dump.size(), &Decoded);
    if (o.json) WriteDumpJson(stdout, Decoded);
    else PrintListLines();
    int code = CheckDecodedDump();
    if (!FlushStandardOutput()) code = FirstInOrder(code, EXIT_FILE);
    return code;
}

int RunExport(const CliOptions& o)
{
    std::vector<unsigned char> dump;
    if (!ReadCommandDump(o, &dump)) return EXIT_FILE;
    SurveyDump(dump.data(), (int32_t)dump.size(), &Decoded);
    if (dump.empty()) return CheckDecodedDump();
    int code = SaveDatasets(o, !o.haveIds);
    return FirstInOrder(CheckDecodedDump(), code);
}

int RunPlot(const CliOptions& o)
{
    std::vector<unsigned char> dump;
    if (!ReadCommandDump(o, &dump)) return EXIT_FILE;
    DumpSurvey survey;
    SurveyDump(dump.data(), (int32_t)dump.size(), &survey);
    const DatasetEntry* entry = nullptr;
    int found = 0;
    for (const DatasetEntry& dataset : survey.datasets) {
        if (dataset.id == o.plotId && ++found == o.plotNth) {
            entry = &dataset;
            break;
        }
    }
    if (entry == nullptr) {
        if (found == 0) return Error(EXIT_IDS_MISSING, "no dataset with id " + std::to_string(o.plotId) + " in the dump");
        return Error(EXIT_IDS_MISSING, "the dump holds " + std::to_string(found) + " dataset" + (found == 1 ? "" : "s") +
                                           " with id " + std::to_string(o.plotId) + ", not " +
                                           std::to_string(o.plotNth));
    }
    if (DatasetPlotKindOf(*entry) == PLOT_NOTHING)
        return Error(EXIT_NO_DATA, "dataset " + std::to_string(o.plotId) + " holds no sample records: nothing to plot");
    if (o.outputFile == "-") {
        WriteDatasetSvg(stdout, *entry);
        return FlushStandardOutput() ? EXIT_OK : EXIT_FILE;
    }
    std::string path = o.outputFile;
    if (path.empty()) {
        char name[64];
        FormatDatasetFileName(name, sizeof name, o.plotId, o.plotNth, "svg");
        path = name;
    }
    // Written under a temporary name and renamed, so a failed write leaves no half plot.
    uint32_t error = 0;
    if (SaveDatasetSvgFile(path.c_str(), *entry, &error) != 0)
        return Error(EXIT_FILE, FileProblem(path, "cannot write the plot", error));
    fprintf(stderr, "wrote %s\n", path.c_str());
    return EXIT_OK;
}
