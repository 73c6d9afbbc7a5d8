// Reading a saved dump, its list lines and its damage, and the saving of its datasets.
#include "dump_datasets.h"

#include <stdio.h>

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

int32_t ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes, uint32_t* systemError)
{
    FILE* file = nullptr;
    int32_t result = OpenFileForReading(path.c_str(), &file, systemError);
    if (result != 0) return result;
    // Grown piece by piece, the bytes would be copied again at every growth: the file's size,
    // where the system tells it, gives them their room at once.
    if (fseek(file, 0, SEEK_END) == 0) {
        long size = ftell(file);
        rewind(file);
        if (size > 0 && (unsigned long)size <= LARGEST_DUMP) bytes->reserve((size_t)size);
    }
    unsigned char piece[65536];
    size_t got = 0;
    while ((result = ReadFromFile(file, piece, sizeof piece, &got, systemError)) == 0 && got > 0) {
        if (bytes->size() + got > LARGEST_DUMP) {
            *systemError = SYSTEM_ERROR_FILE_TOO_LARGE;
            result = ERR_FILE_READ_FAILED;
            break;
        }
        bytes->insert(bytes->end(), piece, piece + got);
    }
    fclose(file);
    return result;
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

// Writes the files, each unless a file is there and force is not given. They do not depend on
// one another, and formatting their text is most of the work: a few threads write them at once,
// each file by one thread from its start to its end.
void WriteFilesToSave(std::vector<FileToSave>* files, bool csv, bool force)
{
    std::atomic<size_t> next{0};
    auto writeFiles = [&] {
        for (size_t i = next++; i < files->size(); i = next++) WriteFileToSave(&(*files)[i], csv, force);
    };
    unsigned threads = std::thread::hardware_concurrency();
    if (threads > SAVE_THREADS) threads = SAVE_THREADS;
    if (threads > files->size()) threads = (unsigned)files->size();
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(writeFiles);
    writeFiles();
    for (std::thread& helper : helpers) helper.join();
}

// Says how the writing of a file went; false when it was not written.
bool ReportFileSaved(const FileToSave& file)
{
    if (file.kept) {
        Error(EXIT_FILE, file.path + ": the file exists; --force replaces it");
        return false;
    }
    if (file.result != 0) {
        Error(EXIT_FILE, FileProblem(file.path, "cannot write the file", file.error));
        return false;
    }
    fprintf(stderr, "wrote %s\n", file.path.c_str());
    return true;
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

bool ReadSavedDump(const std::string& path, std::vector<unsigned char>* bytes)
{
    uint32_t error = 0;
    if (ReadWholeFile(path, bytes, &error) == 0) return true;
    Error(EXIT_FILE, FileProblem(path, "cannot read the dump file", error));
    return false;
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
        fprintf(stderr,
                "zelkorva-cli: the dump is cut off: its last dataset (id %d) announces %d payload bytes, but the dump "
                "ends after %d of them: %d bytes are missing\n",
                (int)last.id, (int)survey.announcedPayload, (int)last.length, (int)survey.missingPayload);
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

int SaveDatasets(const DumpSurvey& survey, const CliOptions& options, const std::string& folder, bool all)
{
    int code = all ? EXIT_OK : ReportMissingIds(survey, options);
    uint32_t error = 0;
    if (MakeFolder(folder.c_str(), &error) != 0) {
        Error(EXIT_FILE, FileProblem(folder, "cannot make the folder", error));
        return FirstInPrecedence(code, EXIT_FILE);
    }
    bool csv = options.format == "csv";
    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    std::vector<FileToSave> files;
    for (const DatasetEntry& entry : survey.datasets) {
        if (!all && !options.selected[entry.id & 0xFF]) continue;
        char name[64];  // "id_255_" and the longest count fit many times
        NextDatasetFileName(&namer, entry.id, csv ? "csv" : "txt", name, sizeof name);
        // Joined here, never cut: a path the system does not take is reported as such.
        files.push_back({folder + "/" + name, &entry, false, 0, 0});
    }
    WriteFilesToSave(&files, csv, options.force);
    // In the datasets' order, whichever thread wrote them.
    for (const FileToSave& file : files) {
        if (!ReportFileSaved(file)) code = FirstInPrecedence(code, EXIT_FILE);
    }
    return code;
}
