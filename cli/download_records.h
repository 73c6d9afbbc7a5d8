// The record that zelkorva-cli keeps beside each dump it downloads (data/download_record.h, the
// writer both programs share), and how it tells what is new in a download.
#ifndef ZELKORVA_CLI_DOWNLOAD_RECORDS_H
#define ZELKORVA_CLI_DOWNLOAD_RECORDS_H

#include <stdint.h>

#include <string>

#include "../data/download_record.h"

// A record of this tool's download from port, begun at startedMs: program and version set, site
// and logger as given (empty for none).
DownloadRecord StartPortRecord(const std::string& port, const std::string& site, const std::string& logger,
                               int64_t startedMs);

// Sets the record's digest of the dump from the bytes of the dump file at path, for a dump file
// whose writes failed and which holds fewer bytes than arrived; left as it is when the file
// cannot be read.
void DigestDumpFile(DownloadRecord* record, const std::string& path);

// Where the record of the dump at dumpPath goes: with --dump FILE (named true) "FILE.json", so
// that it never takes the name of another file of the user's; beside a dump of the default name
// that name with ".json" in place of ".bin" (RecordPathForDump), as the program names its own.
std::string RecordPathOf(const std::string& dumpPath, bool named);

// Writes the record to path. EXIT_OK, or EXIT_FILE with the system's reason said on standard
// error after label ("PORT: " with several ports).
int WritePortRecord(const DownloadRecord& record, const std::string& path, const std::string& label);

// "3 new datasets, 5 already collected" ("1 new dataset").
std::string NewAndCollectedText(int newDatasets, int collectedDatasets);

#endif
