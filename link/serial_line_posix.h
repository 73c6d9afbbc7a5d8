// What only the POSIX half of the serial line has: the descriptor of an open line, for a caller
// that waits on the line with poll outside the exchange.
#ifndef ZELKORVA_SERIAL_LINE_POSIX_H
#define ZELKORVA_SERIAL_LINE_POSIX_H

#include "serial_line.h"

// The line's file descriptor, -1 while the line is closed. It stays the line's: CloseSerialLine
// closes it.
int SerialLineDescriptor(const SerialLine* line);

#endif
