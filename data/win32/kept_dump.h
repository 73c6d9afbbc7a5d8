// Every download's dump kept as it arrives, in "dumps\dump-<port>-<UTC time>.bin" under the working
// folder, with its record ("dump-<port>-<UTC time>.json") beside it, so that nothing a download
// brought is lost to the next download, a closed program or a crash; zelkorva-cli lists and
// exports such a file later.
#ifndef ZELKORVA_KEPT_DUMP_H
#define ZELKORVA_KEPT_DUMP_H

#include <stdint.h>

#include <string>

#include "../../common/files.h"
#include "../../link/win32/download_dump.h"

struct KeptDump {
    WrittenFile file;     // its stream is null while no file is open
    std::string path;     // the dump file, as the log names it; empty when none is kept
    std::string port;     // the port as the user named it
    int64_t startedMs;    // the download's start, UTC
    uint32_t written;     // dump bytes in the file
    const unsigned char* block;  // the transfer's block, which holds them
    bool ended;
};

// Makes the folder when it is missing and the dump's file in it, before the logger is woken. A
// file that cannot be made is logged ("Notice: the dump is not kept: ...") and the download goes
// on as it would without it.
void StartKeepingDump(KeptDump* kept, const char* port);

// The receiver that feeds the file from the bytes the transfer has read: DownloadDump's.
DumpReceiver KeptDumpReceiver(KeptDump* kept);

// Ends the file (safe to call twice): flushed to the disk and closed, removed when it got no byte
// of the dump or when a write failed (logged as above), otherwise its record written beside it
// (a record that cannot be written is logged: "Notice: the dump's record is not kept: ...").
// announced is the length the logger sent, 0 when none arrived.
void EndKeepingDump(KeptDump* kept, uint32_t announced);

// The kept dump's path; empty when the download's dump was not kept.
const std::string& KeptDumpPath(const KeptDump& kept);

#endif
