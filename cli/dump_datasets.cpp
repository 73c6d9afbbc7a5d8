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

namespace {

// The most a dump can hold for the decoder, which counts its bytes in 32 bits.
const size_t LARGEST_DUMP = 0x7FFFFFFF;

// The block grown to hold at least wanted bytes; false when the memory is not there.
bool MakeRoom(SavedDump* dump, size_t wanted)
{
    if (wanted <= dump->capacity) return true;
    size_t capacity = dump->capacity > 0 ? dump->capacity : 65536;
    while (capacity < wanted) capacity = capacity > LARGEST_DUMP / 2 ? LARGEST_DUMP : capacity * 2;
    unsigned char* grown = (unsigned char*)realloc(dump->bytes, capacity);
    if (grown == nullptr) return false;
    dump->bytes = grown;
    dump->capacity = capacity;
    return true;
}

enum WholeFile { FILE_READ, FILE_UNREAD, NO_MEMORY };

WholeFile ReadWholeFile(const std::string& path, SavedDump* dump, uint32_t* systemError)
{
    FILE* file = nullptr;
    if (OpenFileForReading(path.c_str(), &file, systemError) != 0) return FILE_UNREAD;
    // A file whose size is known is refused before a byte of it is read, and read into one block.
    uint64_t size = 0;
    WholeFile outcome = FILE_READ;
    if (SizeOfFileBeingRead(file, &size)) {
        if (size > LARGEST_DUMP) {
            *systemError = SYSTEM_ERROR_FILE_TOO_LARGE;
            outcome = FILE_UNREAD;
        } else if (!MakeRoom(dump, size > 0 ? (size_t)size : 1)) {
            outcome = NO_MEMORY;
        }
    }
    unsigned char piece[65536];
    size_t got = 0;
    while (outcome == FILE_READ) {
        if (ReadFromFile(file, piece, sizeof piece, &got, systemError) != 0) {
            outcome = FILE_UNREAD;
        } else if (got == 0) {
            break;
        } else if (dump->size + got > LARGEST_DUMP) {
            // A stream without a size (a pipe, a device) is refused as soon as it passes the limit.
            *systemError = SYSTEM_ERROR_FILE_TOO_LARGE;
            outcome = FILE_UNREAD;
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
    const DatasetEntry* entry;
    bool kept;        // a file is there, and force was not given
    int32_t result;   // 0, or the file module's result
    uint32_t error;   // the system's number with it
};

// The most threads that write a save's files.
const unsigned SAVE_THREADS = 4;

void WriteFileToSave(FileToSave* file, bool csv, bool force)
{
    file->kept = !force && PathExists(file->path.c_str());
    file->result = 0;
    file->error = 0;
    if (file->kept) return;
    const char* path = file->path.c_str();
    file->result = csv ? SaveDatasetCsvFile(path, *file->entry, &file->error)
                       : SaveDatasetFile(path, *file->entry, &file->error);
}

// The threads a save's writing takes: the machine's cores, at most SAVE_THREADS.
unsigned SaveThreads()
{
    unsigned threads = std::thread::hardware_concurrency();
    return threads < 1 ? 1 : threads > SAVE_THREADS ? SAVE_THREADS : threads;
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
SaveOutcome ReportFileSaved(const FileToSave& file)
{
    if (file.kept) {
        Error(EXIT_FILE, Quoted(file.path) + ": the file exists; --force replaces it");
        return FILE_EXISTS;
    }
    if (file.result != 0) {
        Error(EXIT_FILE, FileProblem(file.path, "cannot write the file", file.error));
        return FILE_NOT_WRITTEN;
    }
    Note("wrote %s\n", Quoted(file.path).c_str());
    return FILE_SAVED;
}

// Says which of the ids asked for no dataset has; EXIT_IDS_MISSING when there is one.
int ReportMissingIds(const DumpSurvey& survey, const CliOptions& options)
{
    bool present[256] = {false};
    for (const DatasetEntry& entry : survey.datasets) present[entry.id & 0xFF] = true;
    int code = EXIT_OK;
    for (int id = 0; id < 256; ++id) {
        if (!options.selected[id] || present[id]) continue;
        fprintf(stderr, "zelkorva-cli: no dataset with id %d in the dump\n", id);
        code = EXIT_IDS_MISSING;
    }
    return code;
}

}  // namespace

SavedDump::~SavedDump()
{
    free(bytes);
}

int ReadSavedDump(const std::string& path, SavedDump* dump, DumpSurvey* survey)
{
    uint32_t error = 0;
    WholeFile outcome = ReadWholeFile(path, dump, &error);
    if (outcome == FILE_READ) {
        SurveyDump(dump->bytes, (int32_t)dump->size, survey);
        return EXIT_OK;
    }
    free(dump->bytes);
    dump->bytes = nullptr;
    dump->size = dump->capacity = 0;
    if (outcome == NO_MEMORY) return Error(EXIT_OTHER, Quoted(path) + ": not enough memory to read the dump file");
    return Error(EXIT_FILE, FileProblem(path, "cannot read the dump file", error));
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
    for (const DatasetEntry& entry : survey.datasets) {
        FormatDatasetListLine(line, sizeof line, entry);
        printf("%s\n", line);
    }
}

int CheckDump(const DumpSurvey& survey)
{
    if (survey.size == 0) return Error(EXIT_NO_DATA, "the dump is empty");
    if (survey.missingPayload > 0) {
        const DatasetEntry& last = survey.datasets.back();
        fprintf(stderr, "zelkorva-cli: id %d is cut off: %d of %d bytes arrived\n", (int)last.id, (int)last.length,
                (int)survey.announcedPayload);
        return EXIT_SHORT_TRANSFER;
    }
    if (survey.headerBytesLeft > 0) {
        fprintf(stderr,
                "zelkorva-cli: the dump is cut off: it ends %d bytes into a dataset header of %d bytes: at least %d "
                "bytes are missing\n",
                (int)survey.headerBytesLeft, (int)RECORD_HEADER_SIZE, (int)(RECORD_HEADER_SIZE - survey.headerBytesLeft));
        return EXIT_SHORT_TRANSFER;
    }
    return EXIT_OK;
}

const char TIDY_FILE_NAME[] = "samples.csv";

int SaveDatasets(const DumpSurvey& survey, const CliOptions& options, const std::string& folder, bool all,
                 SaveReport* report)
{
    std::vector<bool> chosen;
    for (const DatasetEntry& entry : survey.datasets) chosen.push_back(all || options.selected[entry.id & 0xFF]);
    return SaveChosenDatasets(survey, options, folder, chosen, folder + "/" + TIDY_FILE_NAME, !all, report);
}

int SaveChosenDatasets(const DumpSurvey& survey, const CliOptions& options, const std::string& folder,
                       const std::vector<bool>& chosen, const std::string& tidyPath, bool idsAsked, SaveReport* report)
{
    int code = idsAsked ? ReportMissingIds(survey, options) : EXIT_OK;
    uint32_t error = 0;
    if (MakeFolder(folder.c_str(), &error) != 0) {
        Error(EXIT_FILE, FileProblem(folder, "cannot make the folder", error));
        return FirstInPrecedence(code, EXIT_FILE);
    }
    bool csv = options.format == "csv";
    bool tidy = options.format == "tidy";
    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    std::vector<FileToSave> files;
    std::vector<size_t> savedIndex;  // of each file, its dataset
    std::vector<TidyDataset> rows;
    int timesSeen[256] = {0};
    for (size_t i = 0; i < survey.datasets.size(); ++i) {
        const DatasetEntry& entry = survey.datasets[i];
        // Every dataset is named, saved or not, so each keeps the name of its place in the dump.
        char name[64];  // "id_255_" and the longest count fit many times
        NextDatasetFileName(&namer, entry.id, csv ? "csv" : "txt", name, sizeof name);
        int nth = ++timesSeen[entry.id & 0xFF];
        if (!chosen[i]) continue;
        if (tidy) {
            rows.push_back({&entry, nth});
            continue;
        }
        // Joined here, never cut: a path the system does not take is reported as such.
        files.push_back({folder + "/" + name, &entry, false, 0, 0});
        savedIndex.push_back(i);
    }
    if (report != nullptr) report->fileOf.assign(survey.datasets.size(), std::string());
    if (tidy) {
        if (rows.empty()) return code;
        FileToSave table = {tidyPath, nullptr, !options.force && PathExists(tidyPath.c_str()), 0, 0};
        if (!table.kept) table.result = SaveTidyCsvFile(tidyPath.c_str(), rows, SaveThreads(), &table.error);
        if (ReportFileSaved(table) != FILE_SAVED) return FirstInPrecedence(code, EXIT_FILE);
        if (report == nullptr) return code;
        report->written.push_back(tidyPath);
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (chosen[i]) report->fileOf[i] = tidyPath;
        }
        return code;
    }
    WriteFilesToSave(&files, csv, options.force);
    // In the datasets' order, whichever thread wrote them.
    for (size_t f = 0; f < files.size(); ++f) {
        const FileToSave& file = files[f];
        SaveOutcome outcome = ReportFileSaved(file);
        if (outcome != FILE_SAVED) code = FirstInPrecedence(code, EXIT_FILE);
        if (report == nullptr) continue;
        if (outcome == FILE_SAVED) report->written.push_back(file.path);
        if (outcome == FILE_SAVED) report->fileOf[savedIndex[f]] = file.path;
        if (outcome == FILE_EXISTS) report->refusedIds.push_back(file.entry->id);
    }
    return code;
}
