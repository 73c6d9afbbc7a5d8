// What list, export and the download do alike with the datasets of a dump: read a saved one, list
// every record the program's way, say what is wrong with the dump, and save the datasets chosen.
// However many records a dump holds, they are walked through, never gathered: the memory used is
// the dump's own and a few megabytes.
#ifndef ZELKORVA_CLI_DUMP_DATASETS_H
#define ZELKORVA_CLI_DUMP_DATASETS_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "../data/download_record.h"
#include "../data/dump_survey.h"
#include "cli_options.h"

// A saved dump read into memory; its block is the reader's (malloc), released with it.
struct SavedDump {
    unsigned char* bytes = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    SavedDump() = default;
    SavedDump(const SavedDump&) = delete;
    SavedDump& operator=(const SavedDump&) = delete;
    ~SavedDump();
};

// Reads the whole saved dump at path into dump and surveys every record of it into survey; EXIT_OK,
// or the exit code said on standard error when it cannot be read: EXIT_FILE with the system's
// reason, or for a file larger than a dump can be (LARGEST_DUMP_BYTES: "PATH: not a dump: N bytes,
// a dump holds at most 16777215"), found from its size before anything is read, or for a stream
// without a size as soon as it passes that ("more than 16777215 bytes"); EXIT_OTHER when there is
// not the memory to hold it.
int ReadSavedDump(const std::string& path, SavedDump* dump, DumpSurvey* survey);

// ReadSavedDump for the commands that act on datasets (export, plot): EXIT_OK, or the code to end
// with: the dump's file cannot be read, or the dump is empty (said as CheckDump says it).
int ReadDatasetsOfSavedDump(const std::string& path, SavedDump* dump, DumpSurvey* survey);

// Prints one line per dataset, every one, as the program lists them.
void PrintDatasetLines(const DumpSurvey& survey);

// Says on standard error when the dump is empty or cut off: the dataset whose payload the end cuts
// ("id 7 is cut off: 13 of 32 bytes arrived"), or a last header of fewer than 5 bytes; label
// ("PORT: " with several ports, else "") after "zelkorva-cli: ". EXIT_NO_DATA,
// EXIT_SHORT_TRANSFER, or EXIT_OK.
int CheckDump(const DumpSurvey& survey, const std::string& label = "");

// What a save did: the files written (when keepWritten), and the ids whose files were left as
// they were because they exist (and --force was not given).
struct SaveReport {
    bool keepWritten = false;
    std::vector<std::string> written;
    bool refused[256] = {false};
    bool anyRefused = false;
    // When not null, the download's record of the dump: each dataset written gets its file there,
    // the dataset at a record's place in the dump the entry at that place.
    std::vector<RecordedDataset>* recorded = nullptr;
};

// Saves the chosen datasets (every one with all, else those options.selected names) into folder
// in options.format (tidy: all into folder/samples.csv), the folder made first. A file that exists is left as it is unless
// options.force, and reported. Says which ids asked for are not in the dump. Every line it says
// carries label ("PORT: " with several ports, else ""). Returns the first in precedence of
// EXIT_FILE (a file not written) and EXIT_IDS_MISSING (the others are still saved), or EXIT_OK.
// report (may be null) gets what was done.
int SaveDatasets(const DumpSurvey& survey, const CliOptions& options, const std::string& folder, bool all,
                 const std::string& label = "", SaveReport* report = nullptr);

// SaveDatasets of the datasets whose chosen entry is true (one per record of the dump, in its
// order), the others left out: every file named by its dataset's place among the dump's datasets
// with its id (id_7_2.txt for the second, whether or not the first is saved). With options.format
// "tidy" their rows go into the one file tidyPath, which is not made when none is chosen. idsAsked:
// say which of options.selected are not in the dump.
int SaveChosenDatasets(const DumpSurvey& survey, const CliOptions& options, const std::string& folder,
                       const std::vector<bool>& chosen, const std::string& tidyPath, bool idsAsked,
                       const std::string& label, SaveReport* report);

// The name of the tidy table of export and of a download's own folder.
extern const char TIDY_FILE_NAME[];  // "samples.csv"

#endif
