// One port's download on a thread of its own: the wait for a quiet line, the exchange over the
// watched port and the dump written to its file as it arrives. Everything a port's thread touches
// is its own, apart from the progress display (locked) and the stop request (atomic); the
// exchange's log is the process's LogFile, which the command-line tool leaves closed.
#ifndef ZELKORVA_CLI_PORT_TRANSFER_H
#define ZELKORVA_CLI_PORT_TRANSFER_H

#include <stdint.h>

#include <atomic>
#include <string>

#include "../link/serial_line.h"
#include "download_progress.h"
#include "dump_file.h"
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

// Sets up a transfer over an open line and an open dump file.
void StartPortTransfer(PortTransfer* transfer, ProgressDisplay* display, const std::atomic<bool>* stop);

// The thread's work: waits for the line to be quiet, runs the exchange, closes the line and the
// dump file.
void RunPortTransfer(PortTransfer* transfer);

#endif
