// The exchange's port over a line as the download runs it: a stop request ends a running wait or
// read (the exchange then ends short with what arrived) and keeps further command bytes from being
// sent, and so does a halt of this port alone (its dump has nowhere to go); the command bytes the
// line took are counted. During the wake-up pause a logger says nothing until it is asked: bytes
// that arrive then belong to a logger still sending an earlier transfer (which the quiet line
// before the wake-up byte can miss when the sending paused), so the request is not sent and the
// exchange ends as after a halt. The exchange reads the dump a byte a step; the port reads ahead
// whatever the line has received by then, so that a step costs a system call only when nothing is
// left over from the last read.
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
    bool sentDuringPause;  // bytes arrived during the wake-up pause (the port is then halted too)
    uint32_t commandsSent;  // command bytes the line took: 2 once the logger was asked for its dump
    // Bytes read from the line and not yet delivered, from ahead[aheadStart] to ahead[aheadEnd].
    unsigned char ahead[4096];
    uint32_t aheadStart, aheadEnd;
};

// Sets up watched over the open line; watched must outlive the port's use.
void WatchLine(WatchedPort* watched, SerialLine* line, const std::atomic<bool>* stop);

// The exchange's port over the watched line.
DumpPort WatchedDumpPort(WatchedPort* watched);

#endif
