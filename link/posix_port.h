// A serial port on POSIX systems (termios), as a DumpPort for the exchange with the logger.
#ifndef ZELKORVA_POSIX_PORT_H
#define ZELKORVA_POSIX_PORT_H

#include <stdint.h>

#include "dump_exchange.h"

struct PosixPort {
    int fd;                   // -1 while closed
    uint32_t readBoundMs;     // longest wait for the first byte of a read
    uint32_t intervalMs;      // longest gap between two bytes of one read
    void* owner;              // handed to progress
    void (*progress)(void* owner, uint32_t done, uint32_t total);  // null for none
};

// Opens path at 115200 baud, 8 data bits, no parity, one stop bit, no flow control, raw, and
// locks it against other programs. Returns 0; ERR_OPEN_FAILED when it does not open or is held
// by another program (errno EWOULDBLOCK); ERR_GET_COMM when it is no serial line (ENOTTY);
// ERR_SET_COMM. *error holds errno on failure.
int32_t OpenPosixPort(PosixPort* port, const char* path, uint32_t* error);

// Closes the port; safe to call twice.
void ClosePosixPort(PosixPort* port);

// The DumpPort over an open PosixPort; the exchange's progress goes to port->progress.
DumpPort PosixDumpPort(PosixPort* port);

#endif
