// The serial line watched outside the exchange: waiting for its input while a stop request is
// looked at, and throwing away what has arrived.
#ifndef ZELKORVA_CLI_LINE_WATCH_H
#define ZELKORVA_CLI_LINE_WATCH_H

#include <stdint.h>

#include <atomic>

#include "../../link/serial_line.h"

enum LineInput {
    LINE_INPUT_READY,    // a read will return at once (with bytes, or with the line's failure)
    LINE_INPUT_NONE,     // nothing came within the bound
    LINE_INPUT_STOPPED   // the stop request came first
};

// Waits at most boundMs for input on the open line, looking at stop at least every
// STOP_LOOK_MS. On Windows, where a read is bounded by the port's own time-outs, it only looks at
// stop and reports the line ready.
LineInput AwaitLineInput(SerialLine* line, uint32_t boundMs, const std::atomic<bool>& stop);

// Reads and throws away what the line has received and not yet read, without waiting; returns
// how many bytes that was (on Windows: what the driver's queue held).
uint32_t DiscardLineInput(SerialLine* line);

// Reads what the line has received and not yet read, at most capacity bytes, without waiting:
// how many in the result, 0 when there are none or the read failed (the line's own read then
// tells why).
uint32_t ReadLineInput(SerialLine* line, unsigned char* into, uint32_t capacity);

enum { STOP_LOOK_MS = 50 };

#endif
