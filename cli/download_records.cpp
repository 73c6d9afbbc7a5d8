// StartPortRecord, DigestDumpFile, WritePortRecord and the counts' text.
#include "download_records.h"

#include <stdio.h>

#include "../common/files.h"
#include "../data/sha256.h"
#include "exit_codes.h"
#include "formatted.h"
#include "messages.h"

#ifndef ZELKORVA_VERSION
#error "ZELKORVA_VERSION must be the project's version"
#endif

DownloadRecord StartPortRecord(const std::string& port, const std::string& site, const std::string& logger,
                               int64_t startedMs)
{
    DownloadRecord record;
    record.program = "zelkorva-cli";
    record.version = ZELKORVA_VERSION;
    record.port = port;
    record.site = site;
    record.logger = logger;
    record.startedMs = startedMs;
    record.endedMs = startedMs;
    return record;
}

void DigestDumpFile(DownloadRecord* record, const std::string& path)
{
    FILE* file = nullptr;
    if (OpenFileForReading(path.c_str(), &file, nullptr) != 0) return;
    Sha256 sha;
    Sha256Begin(&sha);
    unsigned char piece[65536];
    size_t got = 0;
    int32_t result = 0;
    while ((result = ReadFromFile(file, piece, sizeof piece, &got, nullptr)) == 0 && got > 0) Sha256Feed(&sha, piece, got);
    fclose(file);
    char digest[SHA256_HEX_SIZE];
    Sha256EndHex(&sha, digest);
    if (result == 0) snprintf(record->sha256, sizeof record->sha256, "%s", digest);
}

std::string RecordPathOf(const std::string& dumpPath, bool named)
{
    return named ? dumpPath + ".json" : RecordPathForDump(dumpPath);
}

int WritePortRecord(const DownloadRecord& record, const std::string& path, const std::string& label)
{
    uint32_t error = 0;
    if (WriteDownloadRecord(path, record, &error) == 0) return EXIT_OK;
    return Error(EXIT_FILE, label + FileProblem(path, "cannot write the record", error));
}

std::string NewAndCollectedText(int newDatasets, int collectedDatasets)
{
    return Formatted("%d new dataset%s, %d already collected", newDatasets, newDatasets == 1 ? "" : "s",
                     collectedDatasets);
}
