// A serial port on POSIX systems (termios), as a DumpPort for the exchange with the logger.
#ifndef ZELKORVA_POSIX_PORT_H
#define ZELKORVA_POSIX_PORT_H

#include <stdint.h>
#include <termios.h>

#include "dump_exchange.h"

struct PosixPort {
    int fd;                   // -1 while closed
    uint32_t readBoundMs;     // longest wait for the first byte of a read
    uint32_t intervalMs;      // longest gap between two bytes of one read
    void* owner;              // handed to progress
    void (*progress)(void* owner, uint32_t done, uint32_t total);  // null for none
    bool restoreOnClose = false;  // set by the open once savedLine is read: the close puts it back
    termios savedLine = {};       // the line's settings as the open found them
};

// Opens path at 115200 baud, 8 data bits, no parity, one stop bit, no flow control, raw, and
// locks it against other programs: with flock, and with the terminal's exclusive mode (TIOCEXCL),
// which makes the kernel refuse other opens with EBUSY (except to root). Returns 0;
// ERR_OPEN_FAILED when it does not open or is held by another program (errno EWOULDBLOCK, or
// EBUSY while another holds it exclusively); ERR_GET_COMM when it is no serial line (ENOTTY);
// ERR_SET_COMM when the exclusive mode cannot be taken or the settings cannot be written.
// *error holds errno on failure.
int32_t OpenPosixPort(PosixPort* port, const char* path, uint32_t* error);

// Puts back the line's settings found at the open, leaves the exclusive mode and closes the port;
// safe to call twice.
void ClosePosixPort(PosixPort* port);

// The DumpPort over an open PosixPort; the exchange's progress goes to port->progress.
DumpPort PosixDumpPort(PosixPort* port);

#endif
