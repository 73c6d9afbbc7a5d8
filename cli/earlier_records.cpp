// The walk over a folder's records, and which datasets of a download are new.
#include "earlier_records.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "../common/files.h"
#include "../data/record_reader.h"
#include "messages.h"
#include "system_names.h"

namespace {

std::string DatasetKey(int32_t id, int32_t frequency, const char* sha256)
{
    return std::to_string(id) + " " + std::to_string(frequency) + " " + sha256;
}

// The name of a record as both programs make it beside a dump of the default name.
bool IsRecordName(const char* name)
{
    size_t length = strlen(name);
    return length > 10 && strncmp(name, "dump-", 5) == 0 && strcmp(name + length - 5, ".json") == 0;
}

struct FolderEntries {
    std::vector<std::string> folders, records;
};

void KeepEntry(void* context, const char* name, bool isFolder)
{
    FolderEntries* entries = (FolderEntries*)context;
    if (isFolder) entries->folders.push_back(name);
    else if (IsRecordName(name)) entries->records.push_back(name);
}

// The whole file as text; false, with the system's number, when it cannot be read.
bool ReadText(const std::string& path, std::string* text, uint32_t* systemError)
{
    FILE* file = nullptr;
    if (OpenFileForReading(path.c_str(), &file, systemError) != 0) return false;
    char piece[16384];
    size_t got = 0;
    int32_t result = 0;
    while ((result = ReadFromFile(file, piece, sizeof piece, &got, systemError)) == 0 && got > 0) text->append(piece, got);
    fclose(file);
    return result == 0;
}

void GatherFromRecord(const std::string& path, CollectedDatasets* collected)
{
    std::string text, problem;
    uint32_t error = 0;
    std::vector<RecordedDataset> datasets;
    if (!ReadText(path, &text, &error)) {
        // Removed since the folder was listed: there is no record to miss.
        if (!PathExists(path.c_str())) return;
        problem = SystemReason(error);
    } else if (!ReadRecordedDatasets(text, &datasets, &problem)) {
        datasets.clear();
    }
    if (!problem.empty()) {
        collected->unreadable.push_back("zelkorva-cli: " + Quoted(path) + ": cannot read the record (" + problem +
                                        "); skipped\n");
        return;
    }
    for (const RecordedDataset& dataset : datasets) {
        if (!dataset.file.empty()) collected->keys.insert(DatasetKey(dataset.id, dataset.frequency, dataset.sha256));
    }
}

}  // namespace

void GatherCollectedDatasets(const std::string& folder, int depth, CollectedDatasets* collected)
{
    FolderEntries entries;
    if (ListFolder(folder.c_str(), KeepEntry, &entries, nullptr) != 0) return;
    // In the order of their names, whatever order the system lists them in.
    std::sort(entries.records.begin(), entries.records.end());
    std::sort(entries.folders.begin(), entries.folders.end());
    for (const std::string& record : entries.records) GatherFromRecord(JoinPath(folder, record), collected);
    if (depth <= 0) return;
    for (const std::string& below : entries.folders) GatherCollectedDatasets(JoinPath(folder, below), depth - 1, collected);
}

void MarkNewDatasets(DownloadRecord* record, const CollectedDatasets& collected)
{
    std::set<std::string> inThisDump;
    for (RecordedDataset& dataset : record->datasets) {
        std::string key = DatasetKey(dataset.id, dataset.frequency, dataset.sha256);
        dataset.isNew = collected.keys.count(key) == 0 && inThisDump.count(key) == 0 ? 1 : 0;
        inThisDump.insert(key);
    }
}
