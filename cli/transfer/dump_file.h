// The raw dump written to its file as it arrives: each piece flushed to the system at once and
// pushed to the disk at most once a second, so a killed program or a power cut keeps nearly all
// that arrived. The file is made before the wake-up byte is sent, only where none exists, or with
// --force beside the old dump, which it replaces once the first bytes are in it.
#ifndef ZELKORVA_CLI_DUMP_FILE_H
#define ZELKORVA_CLI_DUMP_FILE_H

#include <stdint.h>
#include <stdio.h>
#include <time.h>

#include <string>

#include "../../common/files.h"

enum { DUMP_SYNC_INTERVAL_MS = 1000 };

struct DumpFile {
    WrittenFile file;      // its stream is null once closed
    std::string path;      // where the bytes go; empty while none has been made
    std::string replaces;  // the old dump the file takes the place of at its first bytes; empty when none
    bool replaced;         // it has taken its place
    uint32_t written;      // dump bytes handed to the file
    Failure failure;       // the first write, flush or close that failed ("write"): the file does
                           // not hold them all; no failure while none has
    Failure replaceFailure;  // the old dump could not be replaced ("move"): the bytes stay in
                             // path, beside it
    int64_t lastSync;
};

// A dump file that has not been made.
void ClearDumpFile(DumpFile* file);

// Makes the file at path, only where none exists; with replace, a file that exists there is kept
// until the first bytes have arrived in a file beside it, which then takes its place. 0, or the
// file module's result with the system's error number.
int32_t CreateDumpFile(DumpFile* file, const std::string& path, bool replace, uint32_t* systemError);

// Makes the file under its default name in folder: "dump-<port>-<UTC time>.bin" (no colons, so
// every system takes it), with "-2", "-3" and so on before ".bin" when that name is taken.
int32_t CreateDefaultDumpFile(DumpFile* file, const std::string& folder, const std::string& portName, time_t now,
                              uint32_t* systemError);

// The default file name for a dump from the port at the given time (UTC), without a folder: the
// rule both programs name their dumps by (DumpFileName).
std::string DefaultDumpName(const std::string& portName, time_t now, int attempt);

// Appends count bytes; after a failure the bytes are only counted. The first bytes that get into
// the file put it in place of the old dump it replaces.
void AppendToDumpFile(DumpFile* file, const unsigned char* bytes, uint32_t count);

// Pushes the file to the disk and closes it; its failure, the first of any of its writes.
Failure CloseDumpFile(DumpFile* file);

// Closes the file if need be and removes it: for a file that got no byte of the dump, as one
// that holds some is never removed. An old dump it was to replace stays as it was.
void RemoveDumpFile(DumpFile* file);

#endif
