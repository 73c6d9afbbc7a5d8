// The downloads of one or more ports at once, each on a thread of its own: the wait for a quiet
// line, the exchange over the watched port and the dump written to its file as it arrives, with
// the progress display on the calling thread. A transfer stops at once when its dump has nowhere
// to go: when the length arrives and the disk has less room than that dump and every other dump
// on the same disk still needs, or when a write to the dump file fails. Everything a port's thread touches is its own, apart
// from the progress display (locked) and the stop request (atomic); the exchange's log is the
// process's LogFile, which the command-line tool leaves closed.
#ifndef ZELKORVA_CLI_PORT_TRANSFER_H
#define ZELKORVA_CLI_PORT_TRANSFER_H

#include <stdint.h>

#include <atomic>
#include <string>

#include <vector>

#include "../../link/serial_line.h"
#include "dump_file.h"
#include "progress_display.h"
#include "quiet_line.h"
#include "watched_port.h"

// Why a transfer stopped by itself.
enum TransferHalt {
    NOT_HALTED,
    HALTED_NO_ROOM,      // the disk had too little room when the length arrived
    HALTED_DUMP_FAILED   // a write to the dump file failed
};

// How the transfers run and what they show.
struct TransferOptions {
    bool terminal;  // standard error is a terminal: the progress is a line redrawn
    bool quiet;     // no progress and no notes
    bool verbose;   // the exchange's log entries on standard error
    bool wait;      // a logger still sending an earlier transfer is waited for, as long as a full memory takes
};

struct PortTransfer {
    std::string port;    // as the command line named it
    std::string label;   // in front of its messages: "" with one port, "PORT: " with several
    std::string folder;  // where its dataset files go
    SerialLine line;     // open while the transfer runs
    DumpFile dumpFile;
    PortProgress progress;
    ProgressDisplay* display;
    const TransferOptions* options;
    const std::atomic<bool>* stop;
    // The outcome, read once the thread has ended.
    LineQuiet quiet;
    WatchedPort watched;
    int32_t result;
    unsigned char* dump;  // the exchange's block (DumpAllocate), null when none
    int32_t received;
    std::atomic<TransferHalt> halt;  // also read by the other transfers' threads
    uint64_t roomNeeded;  // HALTED_NO_ROOM: this dump and what the others on its disk still need,
    uint64_t roomFree;    // and the room the disk had
    // Set up before the threads start.
    bool knowsDisk;    // disk below could be read
    uint64_t disk;     // the disk the dump file is on (DiskSpace.disk)
    struct DiskRoom* room;
};

// Runs the transfers, each over its open line and into its open dump file, at once on a thread
// each, and returns when all have ended, their lines and dump files closed. The progress is shown
// on standard error, as a line redrawn on a terminal or as plain lines, unless quiet. stop ends
// them early.
void RunPortTransfers(const std::vector<PortTransfer*>& transfers, const TransferOptions& options,
                      const std::atomic<bool>* stop);

#endif
