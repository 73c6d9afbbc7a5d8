// The commands over a saved dump: list, export and plot, and what the download shares with them.
#include <stdio.h>

#include <string>
#include <vector>

#include "../data/dataset_files.h"
#include "../data/dataset_list_line.h"
#include "../data/dump_decoder.h"
#include "cli_common.h"
#include "cli_platform.h"
#include "svg_plot.h"

int Error(int code, const std::string& message)
{
    fprintf(stderr, "zelkorva-cli: %s\n", message.c_str());
    return code;
}

bool ReadDumpFile(const std::string& path, std::vector<unsigned char>* bytes)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    bool ok = ferror(file) == 0 && bytes->size() <= 0x7FFFFFFF;
    fclose(file);
    return ok;
}

// Decodes the dump into the table (an empty dump gives no entries).
void DecodeIntoTable(const unsigned char* dump, int32_t size)
{
    static const unsigned char nothing = 0;
    DatasetCount = DATASET_TABLE_CAPACITY;
    if (DecodeDump(size > 0 ? dump : &nothing, size, DatasetTable, &DatasetCount) != 0) DatasetCount = 0;
}

// Decodes the dump and prints one line per dataset, as the program lists them.
void DecodeAndList(const unsigned char* dump, int32_t size)
{
    DecodeIntoTable(dump, size);
    char line[DATASET_LIST_LINE_SIZE];
    for (int32_t i = 0; i < DatasetCount; ++i) {
        FormatDatasetListLine(line, sizeof line, DatasetTable[i]);
        printf("%s\n", line);
    }
    fflush(stdout);
}

// Saves the selected datasets into the folder; false when a file could not be written.
bool SaveSelected(const CliOptions& o, bool all)
{
    std::string folder = o.outputDir.empty() ? "." : o.outputDir;
    if (!MakeFolder(folder.c_str())) {
        fprintf(stderr, "zelkorva-cli: %s: cannot make the folder\n", folder.c_str());
        return false;
    }
    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    bool allWritten = true;
    for (int32_t i = 0; i < DatasetCount; ++i) {
        const DatasetEntry& entry = DatasetTable[i];
        if (!all && !o.selected[entry.id & 0xFF]) continue;
        char path[1024];
        NextDatasetFileName(&namer, entry.id, folder.c_str(), path, sizeof path);
        if (SaveDatasetFile(path, entry)) {
            fprintf(stderr, "wrote %s\n", path);
        } else {
            fprintf(stderr, "zelkorva-cli: %s: cannot write the file\n", path);
            allWritten = false;
        }
    }
    return allWritten;
}

int RunList(const CliOptions& o)
{
    std::vector<unsigned char> dump;
    if (!ReadDumpFile(o.dumpPath, &dump)) return Error(EXIT_FILE, o.dumpPath + ": cannot read the dump file");
    DecodeAndList(dump.data(), (int32_t)dump.size());
    return EXIT_OK;
}

int RunExport(const CliOptions& o)
{
    std::vector<unsigned char> dump;
    if (!ReadDumpFile(o.dumpPath, &dump)) return Error(EXIT_FILE, o.dumpPath + ": cannot read the dump file");
    DecodeIntoTable(dump.data(), (int32_t)dump.size());
    return SaveSelected(o, !o.haveIds) ? EXIT_OK : EXIT_FILE;
}

int RunPlot(const CliOptions& o)
{
    std::vector<unsigned char> dump;
    if (!ReadDumpFile(o.dumpPath, &dump))
        return Error(EXIT_FILE, o.dumpPath + ": cannot read the dump file");
    DecodeIntoTable(dump.data(), (int32_t)dump.size());
    const DatasetEntry* entry = nullptr;
    for (int32_t i = 0; i < DatasetCount && entry == nullptr; ++i)
        if (DatasetTable[i].id == o.plotId) entry = &DatasetTable[i];
    if (entry == nullptr) {
        fprintf(stderr, "zelkorva-cli: the dump holds no dataset with id %d\n", o.plotId);
        return EXIT_NO_DATA;
    }
    std::string path = o.outputFile.empty() ? "id_" + std::to_string(o.plotId) + ".svg" : o.outputFile;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return Error(EXIT_FILE, path + ": cannot write the plot");
    WriteDatasetSvg(file, *entry);
    bool written = ferror(file) == 0;
    if (fclose(file) != 0 || !written) return Error(EXIT_FILE, path + ": cannot write the plot");
    fprintf(stderr, "wrote %s\n", path.c_str());
    return EXIT_OK;
}
