// The downloads of one or more ports at once, each on a thread of its own: the wait for a quiet
// line, the exchange over the watched port and the dump written to its file as it arrives, with
// the progress display on the calling thread. A transfer stops at once when its dump has nowhere
// to go: when the length arrives and the disk has less room than that dump and every other dump
// on the same disk still needs, or when a write to the dump file fails. What a port's thread
// touches while it runs is kept in port_transfer.cpp, apart from the progress display (locked) and
// the stop request (atomic); the exchange's log is the process's LogFile, which the command-line
// tool leaves closed.
#ifndef ZELKORVA_CLI_PORT_TRANSFER_H
#define ZELKORVA_CLI_PORT_TRANSFER_H

#include <stdint.h>

#include <atomic>
#include <string>
#include <vector>

#include "../../common/failure.h"
#include "../../link/dump_exchange.h"
#include "../../link/serial_line.h"
#include "dump_file.h"
#include "progress_display.h"
#include "quiet_line.h"

// Why a transfer stopped by itself.
enum TransferHalt {
    NOT_HALTED,
    HALTED_NO_ROOM,      // the disk had too little room when the length arrived
    HALTED_DUMP_FAILED   // a write to the dump file failed
};

// How the transfers run and what they show.
struct TransferOptions {
    bool terminal;  // standard error is a terminal: the progress is a line redrawn
    bool quiet;     // --quiet: no progress and no notes
    bool verbose;   // the exchange's log entries on standard error
    bool wait;      // a logger still sending an earlier transfer is waited for, as long as a full memory takes
};

// What a port's transfer came to.
struct TransferOutcome {
    LineQuiet lineState;    // how the wait for a quiet line before the wake-up byte ended
    Failure exchange;       // the exchange's record; no failure when it did not run
    DumpTransfer dump;      // what the exchange brought; its block (null when none) is the caller's
    bool stopSeen;          // the stop request cut a wait, read or write of the exchange short
    uint32_t commandsSent;  // command bytes the line took: 2 once the logger was asked for its dump
    TransferHalt halt;
    uint64_t roomNeeded;  // HALTED_NO_ROOM: this dump and what the others on its disk still needed,
    uint64_t roomFree;    // and the room the disk had
    int64_t endedMs;      // when the transfer ended, in milliseconds since 1970 (UTC)
};

// One port's download. The caller opens its line and makes its dump file; RunPortTransfers runs
// it, closes both and fills in the outcome.
struct PortTransfer {
    // A transfer of the port as the command line named it, label in front of its messages ("" with
    // one port, "PORT: " with several), its dataset files going into folder.
    PortTransfer(const std::string& port, const std::string& label, const std::string& folder);
    PortTransfer(const PortTransfer&) = delete;
    PortTransfer& operator=(const PortTransfer&) = delete;

    const std::string port;
    const std::string label;
    std::string folder;  // the caller may move it (a download's own folder) before the transfer
    SerialLine line;      // closed until the caller opens it
    DumpFile dumpFile;    // not made until the caller makes it
    PortProgress progress;
    TransferOutcome outcome;  // read once RunPortTransfers has returned
};

// Runs the transfers, each over its open line and into its open dump file, at once on a thread
// each, and returns when all have ended, their lines and dump files closed and their outcomes
// filled in. The progress is shown on standard error, as a line redrawn on a terminal or as plain
// lines, unless quiet. stop ends them early.
void RunPortTransfers(const std::vector<PortTransfer*>& transfers, const TransferOptions& options,
                      const std::atomic<bool>* stop);

#endif
