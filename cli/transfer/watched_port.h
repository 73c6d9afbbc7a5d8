// The exchange's port over a line as the download runs it: a stop request ends a running wait or
// read (the exchange then ends short with what arrived) and keeps further command bytes from being
// sent, and so does a halt of this port alone (its dump has nowhere to go); the header's bytes are
// kept, so that a logger that did not answer, an empty memory and a header cut short can be told
// apart, and so are the command bytes sent and the system's number of a failed read. The exchange
// reads the dump a byte a step; the port reads ahead whatever the line has received by then, so
// that a step costs a system call only when nothing is left over from the last read.
#ifndef ZELKORVA_CLI_WATCHED_PORT_H
#define ZELKORVA_CLI_WATCHED_PORT_H

#include <stdint.h>

#include <atomic>

#include "../../link/dump_exchange.h"
#include "../../link/serial_line.h"

struct WatchedPort {
    DumpPort inner;  // the line's own port
    SerialLine* line;
    const std::atomic<bool>* stop;
    bool stopSeen;  // a wait, read or write was cut short by the stop request
    bool halted;    // set on the transfer's thread: the exchange ends as after a stop request
    uint32_t commandsSent;  // command bytes the line took: 2 once the logger was asked for its dump
    uint32_t readError;     // the system's number of a read that failed, 0 while none has
    bool headerRead;
    uint32_t headerBytes;  // what the first read, the header's, delivered
    unsigned char header[3];
    // Bytes read from the line and not yet delivered, from ahead[aheadStart] to ahead[aheadEnd].
    unsigned char ahead[4096];
    uint32_t aheadStart, aheadEnd;
};

// Why the exchange found no data (RunDumpExchange's ERR_NO_DATA).
enum NoDataReason { NO_ANSWER, EMPTY_MEMORY, SHORT_HEADER };

// Sets up watched over the open line; watched must outlive the port's use.
void WatchLine(WatchedPort* watched, SerialLine* line, const std::atomic<bool>* stop);

// The exchange's port over the watched line.
DumpPort WatchedDumpPort(WatchedPort* watched);

// What the header's bytes say about an exchange that found no data.
NoDataReason WhyNoData(const WatchedPort& watched);

#endif
