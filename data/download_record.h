// The record of one download, kept beside its dump as "<dump name>.json" by both programs: who
// made it, from which port, when, what the logger announced and what arrived, and the SHA-256 of
// the dump and of each dataset's payload, so that a collection can tell later what it holds and
// whether a file still holds what came.
#ifndef ZELKORVA_DOWNLOAD_RECORD_H
#define ZELKORVA_DOWNLOAD_RECORD_H

#include <stdint.h>

#include <string>
#include <vector>

#include "dump_decoder.h"
#include "sha256.h"

// A value a record may lack: written as null then.
enum { RECORD_UNKNOWN = -1 };

struct RecordedDataset {
    int32_t id;
    int32_t frequency;
    int32_t bytes;                   // the payload bytes that arrived
    char sha256[SHA256_HEX_SIZE];    // of those bytes
    bool cut;                        // the dump's end cuts its payload short
    std::string file;                // the file written for it, as named to the user; empty for none (null)
    int isNew = RECORD_UNKNOWN;      // 1 when no earlier record holds it, 0 when one does; null when not looked for
};

struct DownloadRecord {
    std::string program;  // "zelkorva" or "zelkorva-cli"
    std::string version;
    std::string port;     // as the user named it
    std::string site;     // empty for none (null)
    std::string logger;   // empty for none (null)
    int64_t startedMs = 0;  // milliseconds since 1970 (UTC): the download's start and end
    int64_t endedMs = 0;
    int64_t announced = RECORD_UNKNOWN;  // the length the logger sent; null when none arrived
    int64_t received = 0;                // dump bytes that arrived (and are in the dump file)
    int exitCode = RECORD_UNKNOWN;       // the command-line tool's exit code for this port; null in the program
    char sha256[SHA256_HEX_SIZE] = "";   // of the dump file's bytes
    std::vector<RecordedDataset> datasets;
};

// Fills the digest and the datasets of record from the dump's bytes: every record of the dump, in
// order, found without a line to the log. complete is then received == announced.
void DescribeDump(DownloadRecord* record, const unsigned char* dump, int32_t size);

// Whether every announced byte arrived.
bool RecordIsComplete(const DownloadRecord& record);

// The record as a JSON object (UTF-8, "\n" line ends, ending in one): "program", "version",
// "port", "site", "logger", "started", "ended" (ISO 8601 UTC with milliseconds), "announced",
// "received", "complete", "exit", "sha256" and "datasets" with "id", "frequency", "bytes",
// "sha256", "cut", "file" and "new" each. Texts are taken as UTF-8.
std::string DownloadRecordJson(const DownloadRecord& record);

// Writes the record to path, under a temporary name beside it that takes its place whole. The file
// module's results (files.h), with the system's error number.
int32_t WriteDownloadRecord(const std::string& path, const DownloadRecord& record, uint32_t* systemError);

// The record's file name beside a dump: "dump-COM3-20270102T013000Z.bin" gives
// "dump-COM3-20270102T013000Z.json"; a name without ".bin" gets ".json" added.
std::string RecordPathForDump(const std::string& dumpPath);

#endif
