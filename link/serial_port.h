// The one serial port of the program: opening it at 115200 8N1 and closing it again.
#ifndef ZELKORVA_SERIAL_PORT_H
#define ZELKORVA_SERIAL_PORT_H

#include <stdint.h>

#include "../app/win32.h"
#include "../settings/serial_settings.h"

// The open port, or null. Set only by a successful OpenSerialPort, cleared by CloseSerialPort.
extern HANDLE PortHandle;

// The longest a read waits for its first byte, in milliseconds.
enum { PORT_READ_BOUND_MS = 3000 };

// Opens and configures the named port and stores it in PortHandle. A name without a backslash is
// opened as "\\.\" followed by the name, so COM10 and above open too. settings is not applied:
// the line runs at 115200 baud, 8 data bits, no parity, one stop bit.
// Returns 0; ERR_OPEN_FAILED, ERR_GET_COMM or ERR_SET_COMM, with no port left open.
int32_t OpenSerialPort(const char* portName, const struct SerialSettings* settings);

// Closes the port if one is open; PortHandle is null afterwards. Returns 0, or ERR_CLOSE_FAILED.
// Safe to call with no port open.
int32_t CloseSerialPort();

#endif
