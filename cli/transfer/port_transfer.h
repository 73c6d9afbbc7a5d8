// The downloads of one or more ports at once, each on a thread of its own: the wait for a quiet
// line, the exchange over the watched port and the dump written to its file as it arrives, with
// the progress display on the calling thread. Everything a port's thread touches is its own, apart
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

struct PortTransfer {
    std::string port;    // as the command line named it
    std::string folder;  // where its dataset files go
    SerialLine line;     // open while the transfer runs
    DumpFile dumpFile;
    PortProgress progress;
    ProgressDisplay* display;
    const std::atomic<bool>* stop;
    // The outcome, read once the thread has ended.
    LineQuiet quiet;
    WatchedPort watched;
    int32_t result;
    unsigned char* dump;  // the exchange's block (DumpAllocate), null when none
    int32_t received;
};

// Runs the transfers, each over its open line and into its open dump file, at once on a thread
// each, and returns when all have ended, their lines and dump files closed. The progress is shown
// on standard error, as a line redrawn on a terminal or as plain lines. stop ends them early.
void RunPortTransfers(const std::vector<PortTransfer*>& transfers, bool terminal, const std::atomic<bool>* stop);

#endif
