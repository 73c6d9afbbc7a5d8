// Reading a saved dump, its list lines and its damage, and the saving of its datasets.
#include "dump_datasets.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <thread>

#include "../common/files.h"
#include "../common/result_codes.h"
#include "../data/dataset_csv.h"
#include "../data/dataset_files.h"
#include "../data/dataset_list_line.h"
#include "exit_codes.h"
#include "messages.h"
#include "system_names.h"

namespace {

// The block grown to hold at least wanted bytes (wanted is at most LARGEST_DUMP_BYTES); false when
// the memory is not there.
bool MakeRoom(SavedDump* dump, size_t wanted)
{
    if (wanted <= dump->capacity) return true;
    size_t capacity = dump->capacity > 0 ? dump->capacity : 65536;
    while (capacity < wanted) capacity = capacity > LARGEST_DUMP_BYTES / 2 ? (size_t)LARGEST_DUMP_BYTES : capacity * 2;
    unsigned char* grown = (unsigned char*)realloc(dump->bytes, capacity);
    if (grown == nullptr) return false;
    dump->bytes = grown;
    dump->capacity = capacity;
    return true;
}

enum WholeFile {
    FILE_READ,
    FILE_UNREAD,     // see the system's number
    NO_MEMORY,
    LARGER_FILE,     // its size says it is larger than a dump can be
    LARGER_STREAM    // a stream without a size went on past what a dump can be
};

WholeFile ReadWholeFile(const std::string& path, SavedDump* dump, uint32_t* systemError, uint64_t* size)
{
    FILE* file = nullptr;
    if (OpenFileForReading(path.c_str(), &file, systemError) != 0) return FILE_UNREAD;
    // A file whose size is known is refused before a byte of it is read, and read into one block.
    WholeFile outcome = FILE_READ;
    if (SizeOfFileBeingRead(file, size)) {
        if (*size > LARGEST_DUMP_BYTES) outcome = LARGER_FILE;
        else if (!MakeRoom(dump, *size > 0 ? (size_t)*size : 1)) outcome = NO_MEMORY;
    }
    unsigned char piece[65536];
    size_t got = 0;
    while (outcome == FILE_READ) {
        if (ReadFromFile(file, piece, sizeof piece, &got, systemError) != 0) {
            outcome = FILE_UNREAD;
        } else if (got == 0) {
            break;
        } else if (dump->size + got > LARGEST_DUMP_BYTES) {
            // A stream without a size (a pipe, a device), or a file that grew as it was read, is
            // refused as soon as it passes the most a dump holds.
            outcome = LARGER_STREAM;
        } else if (!MakeRoom(dump, dump->size + got)) {
            outcome = NO_MEMORY;
        } else {
            memcpy(dump->bytes + dump->size, piece, got);
            dump->size += got;
        }
    }
    fclose(file);
    return outcome;
}

// One dataset file of a save, and how its writing went.
struct FileToSave {
    std::string path;
    DatasetEntry entry;
    bool kept;        // a file is there, and force was not given
    int32_t result;   // 0, or the file module's result
    uint32_t error;   // the system's number with it
};

// The most threads that write a save's files, and the most files a save holds at once: the files
// are named, written and reported a batch at a time, so a dump of millions of datasets takes no
// more memory than one of a thousand.
const unsigned SAVE_THREADS = 4;
const size_t SAVE_BATCH = 1024;

// The threads a save's writing takes: the machine's cores, at most SAVE_THREADS.
unsigned SaveThreads()
{
    unsigned threads = std::thread::hardware_concurrency();
    return threads < 1 ? 1 : threads > SAVE_THREADS ? SAVE_THREADS : threads;
}

void WriteFileToSave(FileToSave* file, bool csv, bool force)
{
    file->kept = !force && PathExists(file->path.c_str());
    file->result = 0;
    file->error = 0;
    if (file->kept) return;
    const char* path = file->path.c_str();
    file->result = csv ? SaveDatasetCsvFile(path, file->entry, &file->error)
                       : SaveDatasetFile(path, file->entry, &file->error);
}

// Writes the files, each unless a file is there and force is not given. They do not depend on
// one another, and formatting their text is most of the work: a few threads write them at once,
// each file by one thread from its start to its end.
void WriteFilesToSave(std::vector<FileToSave>* files, bool csv, bool force)
{
    std::atomic<size_t> next{0};
    auto writeFiles = [&] {
        for (size_t i = next++; i < files->size(); i = next++) WriteFileToSave(&(*files)[i], csv, force);
    };
    unsigned threads = SaveThreads();
    if (threads > files->size()) threads = (unsigned)files->size();
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(writeFiles);
    writeFiles();
    for (std::thread& helper : helpers) helper.join();
}

enum SaveOutcome { FILE_SAVED, FILE_EXISTS, FILE_NOT_WRITTEN };

// Says how the writing of a file went, on standard error.
SaveOutcome ReportFileSaved(const FileToSave& file, const std::string& label)
{
    if (file.kept) {
        Error(EXIT_FILE, label + Quoted(file.path) + ": the file exists; --force replaces it");
        return FILE_EXISTS;
    }
    if (file.result != 0) {
        Error(EXIT_FILE, label + FileProblem(file.path, "cannot write the file", file.error));
        return FILE_NOT_WRITTEN;
    }
    Note("%swrote %s\n", label.c_str(), Quoted(file.path).c_str());
    return FILE_SAVED;
}

// Says which of the ids asked for no dataset has; EXIT_IDS_MISSING when there is one.
int ReportMissingIds(const DumpSurvey& survey, const CliOptions& options, const std::string& label)
{
    bool present[256] = {false};
    DatasetWalk walk;
    StartDatasetWalk(survey, &walk);
    DatasetEntry entry;
    while (NextDataset(&walk, &entry)) present[entry.id & 0xFF] = true;
    int code = EXIT_OK;
    for (int id = 0; id < 256; ++id) {
        if (!options.selected[id] || present[id]) continue;
        Say("zelkorva-cli: %sno dataset with id %d in the dump\n", label.c_str(), id);
        code = EXIT_IDS_MISSING;
    }
    return code;
}

// The tidy table of the chosen datasets, as SaveTidyTable hands it to the file module's writer.
struct TidyTable {
    const DumpSurvey* survey;
    const std::vector<bool>* chosen;
};

// The header, then the rows a batch of datasets at a time, each counted among the dump's datasets
// with its id as plot --nth counts them.
void WriteTidyTable(FILE* out, const void* context)
{
    const TidyTable* table = (const TidyTable*)context;
    fputs(TIDY_CSV_HEADER, out);
    DatasetWalk walk;
    StartDatasetWalk(*table->survey, &walk);
    int timesSeen[256] = {0};
    std::vector<TidyDataset> rows;
    for (bool more = true; more;) {
        rows.clear();
        DatasetEntry entry;
        while (rows.size() < SAVE_BATCH && (more = NextDataset(&walk, &entry))) {
            int nth = ++timesSeen[entry.id & 0xFF];
            if ((*table->chosen)[walk.index]) rows.push_back({entry, nth});
        }
        WriteTidyCsvRows(out, rows, SaveThreads());
    }
}

// Writes the tidy table of the chosen datasets to path, unless none is chosen; reports it as a
// dataset file is reported.
int SaveTidyTable(const DumpSurvey& survey, const CliOptions& options, const std::vector<bool>& chosen,
                  const std::string& path, const std::string& label, SaveReport* report)
{
    bool any = false;
    for (bool one : chosen) any = any || one;
    if (!any) return EXIT_OK;
    FileToSave file = {path, {0, 0, 0, nullptr}, !options.force && PathExists(path.c_str()), 0, 0};
    TidyTable table = {&survey, &chosen};
    if (!file.kept) file.result = WriteFileBeside(path.c_str(), BINARY_FILE, WriteTidyTable, &table, &file.error);
    if (ReportFileSaved(file, label) != FILE_SAVED) return EXIT_FILE;
    if (report == nullptr) return EXIT_OK;
    if (report->keepWritten) report->written.push_back(path);
    for (size_t i = 0; report->recorded != nullptr && i < chosen.size() && i < report->recorded->size(); ++i) {
        if (chosen[i]) (*report->recorded)[i].file = path;
    }
    return EXIT_OK;
}

// "1 byte", "2 bytes".
std::string Bytes(int count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

SavedDump::~SavedDump()
{
    free(bytes);
}

int ReadSavedDump(const std::string& path, SavedDump* dump, DumpSurvey* survey)
{
    uint32_t error = 0;
    uint64_t size = 0;
    WholeFile outcome = ReadWholeFile(path, dump, &error, &size);
    if (outcome == FILE_READ) {
        SurveyDump(dump->bytes, (int32_t)dump->size, survey);
        return EXIT_OK;
    }
    free(dump->bytes);
    dump->bytes = nullptr;
    dump->size = dump->capacity = 0;
    std::string largest = std::to_string((int)LARGEST_DUMP_BYTES);
    switch (outcome) {
    case NO_MEMORY: return Error(EXIT_OTHER, Quoted(path) + ": not enough memory to read the dump file");
    case LARGER_FILE:
        return Error(EXIT_FILE, Quoted(path) + ": not a dump: " + std::to_string((unsigned long long)size) +
                                    " bytes, a dump holds at most " + largest);
    case LARGER_STREAM:
        return Error(EXIT_FILE, Quoted(path) + ": not a dump: more than " + largest + " bytes, a dump holds at most " +
                                    largest);
    default: return Error(EXIT_FILE, FileProblem(path, "cannot read the dump file", error));
    }
}

int ReadDatasetsOfSavedDump(const std::string& path, SavedDump* dump, DumpSurvey* survey)
{
    int read = ReadSavedDump(path, dump, survey);
    if (read != EXIT_OK) return read;
    return dump->size == 0 ? CheckDump(*survey) : EXIT_OK;
}

void PrintDatasetLines(const DumpSurvey& survey)
{
    char line[DATASET_LIST_LINE_SIZE];
    DatasetWalk walk;
    StartDatasetWalk(survey, &walk);
    DatasetEntry entry;
    while (NextDataset(&walk, &entry)) {
        FormatDatasetListLine(line, sizeof line, entry);
        printf("%s\n", line);
    }
}

int CheckDump(const DumpSurvey& survey, const std::string& label)
{
    if (survey.size == 0) return Error(EXIT_NO_DATA, label + "the dump is empty");
    if (survey.missingPayload > 0) {
        Say("zelkorva-cli: %sid %d is cut off: %d of %d bytes arrived\n", label.c_str(), (int)survey.last.id,
            (int)survey.last.length, (int)survey.announcedPayload);
        return EXIT_SHORT_TRANSFER;
    }
    if (survey.headerBytesLeft > 0) {
        int missing = RECORD_HEADER_SIZE - survey.headerBytesLeft;
        Say("zelkorva-cli: %sthe dump is cut off: it ends %s into a dataset header of %d bytes: at least %s %s "
            "missing\n",
            label.c_str(), Bytes(survey.headerBytesLeft).c_str(), (int)RECORD_HEADER_SIZE, Bytes(missing).c_str(),
            missing == 1 ? "is" : "are");
        return EXIT_SHORT_TRANSFER;
    }
    return EXIT_OK;
}

const char TIDY_FILE_NAME[] = "samples.csv";

int SaveDatasets(const DumpSurvey& survey, const CliOptions& options, const std::string& folder, bool all,
                 const std::string& label, SaveReport* report)
{
    std::vector<bool> chosen(survey.count, false);
    DatasetWalk walk;
    StartDatasetWalk(survey, &walk);
    DatasetEntry entry;
    while (NextDataset(&walk, &entry)) chosen[walk.index] = all || options.selected[entry.id & 0xFF];
    return SaveChosenDatasets(survey, options, folder, chosen, JoinPath(folder, TIDY_FILE_NAME), !all, label, report);
}

int SaveChosenDatasets(const DumpSurvey& survey, const CliOptions& options, const std::string& folder,
                       const std::vector<bool>& chosen, const std::string& tidyPath, bool idsAsked,
                       const std::string& label, SaveReport* report)
{
    int code = idsAsked ? ReportMissingIds(survey, options, label) : EXIT_OK;
    uint32_t error = 0;
    if (MakeFolder(folder.c_str(), &error) != 0) {
        Error(EXIT_FILE, label + FileProblem(folder, "cannot make the folder", error));
        return FirstInPrecedence(code, EXIT_FILE);
    }
    if (options.format == "tidy")
        return FirstInPrecedence(code, SaveTidyTable(survey, options, chosen, tidyPath, label, report));
    bool csv = options.format == "csv";
    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    DatasetWalk walk;
    StartDatasetWalk(survey, &walk);
    std::vector<FileToSave> files;
    std::vector<size_t> places;  // of each file's dataset in the dump
    for (bool more = true; more;) {
        files.clear();
        places.clear();
        DatasetEntry entry;
        while (files.size() < SAVE_BATCH && (more = NextDataset(&walk, &entry))) {
            // Every dataset is named, saved or not, so each keeps the name of its place in the dump.
            char name[64];  // "id_255_" and the longest count fit many times
            NextDatasetFileName(&namer, entry.id, csv ? "csv" : "txt", name, sizeof name);
            if (walk.index >= chosen.size() || !chosen[walk.index]) continue;
            // Joined here, never cut: a path the system does not take is reported as such.
            files.push_back({JoinPath(folder, name), entry, false, 0, 0});
            places.push_back(walk.index);
        }
        WriteFilesToSave(&files, csv, options.force);
        // In the datasets' order, whichever thread wrote them.
        for (size_t f = 0; f < files.size(); ++f) {
            const FileToSave& file = files[f];
            SaveOutcome outcome = ReportFileSaved(file, label);
            if (outcome != FILE_SAVED) code = FirstInPrecedence(code, EXIT_FILE);
            if (report == nullptr) continue;
            if (outcome == FILE_SAVED && report->keepWritten) report->written.push_back(file.path);
            if (outcome == FILE_SAVED && report->recorded != nullptr && places[f] < report->recorded->size())
                (*report->recorded)[places[f]].file = file.path;
            if (outcome == FILE_EXISTS) report->refused[file.entry.id & 0xFF] = report->anyRefused = true;
        }
    }
    return code;
}
