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

// The functions that read and write the port's state record: GetCommState and SetCommState,
// unless a test watches what is read and written.
typedef BOOL(WINAPI* CommStateFunction)(HANDLE port, LPDCB state);
extern CommStateFunction CommStateReader;
extern CommStateFunction CommStateWriter;

// Opens and configures the named port and stores it in PortHandle. A name without a backslash is
// opened as "\\.\" followed by the name, less one trailing colon, so COM10 and above open too.
// settings is not applied: the line runs at 115200 baud, 8 data bits, no parity, one stop bit,
// without flow control, and a pending line error is cleared.
// Returns 0; ERR_INVALID_ARG for a null name; ERR_OPEN_FAILED (also for a name too long for the
// device name), ERR_GET_COMM or ERR_SET_COMM, with no port left open.
int32_t OpenSerialPort(const char* portName, const struct SerialSettings* settings);

// Closes the port if one is open; PortHandle is null afterwards. Returns 0, or ERR_CLOSE_FAILED.
// Safe to call with no port open.
int32_t CloseSerialPort();

#endif
