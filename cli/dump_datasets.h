// What list, export and the download do alike with the datasets of a dump: read a saved one, list
// every record the program's way, say what is wrong with the dump, and save the datasets chosen.
#ifndef ZELKORVA_CLI_DUMP_DATASETS_H
#define ZELKORVA_CLI_DUMP_DATASETS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "../data/dump_survey.h"
#include "cli_options.h"

// Reads the whole saved dump at path; false, with the system's reason said on standard error,
// when it cannot be read.
bool ReadSavedDump(const std::string& path, std::vector<unsigned char>* bytes);

// Prints one line per dataset, every one, as the program lists them.
void PrintDatasetLines(const DumpSurvey& survey);

// Says on standard error when the dump is empty or cut off (a last payload cut short, or a last
// header of fewer than 5 bytes): EXIT_NO_DATA, EXIT_SHORT_TRANSFER, or EXIT_OK.
int CheckDump(const DumpSurvey& survey);

// Saves the chosen datasets (every one with all, else those options.selected names) into folder
// in options.format, the folder made first. A file that exists is left as it is unless
// options.force, and reported. Says which ids asked for are not in the dump. Returns the first in
// precedence of EXIT_FILE (a file not written) and EXIT_IDS_MISSING (the others are still saved),
// or EXIT_OK.
int SaveDatasets(const DumpSurvey& survey, const CliOptions& options, const std::string& folder, bool all);

#endif
