// A serial port on POSIX systems (termios), as a DumpPort for the exchange with the logger.
#ifndef ZELKORVA_POSIX_PORT_H
#define ZELKORVA_POSIX_PORT_H

#include <stdint.h>

#include "dump_exchange.h"

struct PosixPort {
    int fd;                   // -1 while closed
    uint32_t readBoundMs;     // longest wait for the first byte of a read
    uint32_t intervalMs;      // longest gap between two bytes of one read
};

// Opens path at 115200 baud, 8 data bits, no parity, one stop bit, no flow control, raw.
// Returns 0, ERR_OPEN_FAILED, ERR_GET_COMM or ERR_SET_COMM; *error holds errno on failure.
int32_t OpenPosixPort(PosixPort* port, const char* path, uint32_t* error);

// Closes the port; safe to call twice.
void ClosePosixPort(PosixPort* port);

// The DumpPort over an open PosixPort; progress goes to the given callback (may be null).
DumpPort PosixDumpPort(PosixPort* port, void (*progress)(void* context, uint32_t done, uint32_t total));

#endif
