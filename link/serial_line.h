// A serial line to the logger, on Windows and on POSIX systems: opened at 115200 baud, 8 data bits,
// no parity, one stop bit, without flow control, held exclusively, and read with the same bounds
// everywhere. Each line is an object of its own, so several can be open at once. The exchange
// with the logger runs over a line through SerialLineDumpPort.
#ifndef ZELKORVA_SERIAL_LINE_H
#define ZELKORVA_SERIAL_LINE_H

#include <stdint.h>

#include "../common/failure.h"
#include "dump_exchange.h"

enum {
    // The longest a read waits for its first byte: a logger that is off or on another port holds
    // the program this long, while one that has just woken has time to begin its answer.
    SERIAL_READ_BOUND_MS = 3000,
    // A longer gap between two bytes ends a read with the bytes received so far.
    SERIAL_BYTE_GAP_MS = 500
};

// What the front end adds to a line's exchange, each null for none: idle gets the exchange's
// idle turns, progress its reports; owner is handed to both.
struct SerialLineHooks {
    void* owner;
    void (*idle)(void* owner);
    void (*progress)(void* owner, uint32_t done, uint32_t total);
};

// What the system holds for an open line. Each half of the module defines it, and only the halves
// look into it; what callers need of it goes through the functions of a half's own header
// (serial_line_posix.h, serial_line_win32.h).
struct SerialLineSystem;

// A serial line: its system part (null while the line is closed) and the front end's hooks, which
// the caller sets. A copy of an open line shares its system part, so only one of them is closed.
struct SerialLine {
    SerialLineSystem* system;
    SerialLineHooks hooks;
};

// A line that is not open, with no hooks.
SerialLine ClosedSerialLine();

// Opens and configures the named port into line, which must be closed (its hooks are kept). On
// Windows a name without a backslash is opened in the device namespace ("\\.\" in front, less one
// trailing colon), so COM10 and above open too; on POSIX systems the name is a path, and the line's
// settings as found are put back at the close.
// Returns the failure record (failure.h), with no port left open after a failure: "check"
// ERR_INVALID_ARG for a null argument; "open" ERR_OPEN_FAILED when it does not open, is busy or its
// system part cannot be allocated (also for a name too long for the device name); "get line" or
// "get time-outs" ERR_GET_COMM when its line settings cannot be read, as for anything that is no
// serial line; "set line" or "set time-outs" ERR_SET_COMM when it cannot be configured.
Failure OpenSerialLine(SerialLine* line, const char* name);

// Closes the line; safe to call on a closed one. The record of a success, or "close"
// ERR_CLOSE_FAILED when the system's close failed (the line counts as closed all the same).
Failure CloseSerialLine(SerialLine* line);

// The exchange's port over an open line and its hooks; line must outlive the port's use. Over a
// closed line every write and read fails.
DumpPort SerialLineDumpPort(SerialLine* line);

// The exchange's waits (the slices of the wake-up pause) go through this: a sleep of at least the
// given time, unless a test has put a recorder in its place.
extern void (*PauseSleep)(uint32_t milliseconds);

#endif
