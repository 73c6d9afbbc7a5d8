// The program's one serial port: the serial line that the connect button opens, held as a
// process-wide handle.
#ifndef ZELKORVA_PROGRAM_PORT_H
#define ZELKORVA_PROGRAM_PORT_H

#include <stdint.h>

#include "../../common/win32/win32.h"
#include "../../settings/serial_settings.h"
#include "../serial_line.h"

// The open port, or null. Set only by a successful OpenSerialPort, cleared by CloseSerialPort.
extern HANDLE PortHandle;

// The longest a read waits for its first byte, in milliseconds.
enum { PORT_READ_BOUND_MS = SERIAL_READ_BOUND_MS };

// Opens the named port as a serial line (see OpenSerialLine) and stores it in PortHandle.
// settings is not applied. Returns OpenSerialLine's failure record, with no port left open after
// a failure: "check" ERR_INVALID_ARG for a null name; "open" ERR_OPEN_FAILED (also for a name too
// long for the device name); ERR_GET_COMM or ERR_SET_COMM with their steps.
Failure OpenSerialPort(const char* portName, const struct SerialSettings* settings);

// The name the open port was opened by, as the user gave it; "" while none is open.
const char* OpenPortName();

// Closes the port if one is open; PortHandle is null afterwards. Returns the record of a success,
// or "close" ERR_CLOSE_FAILED. Safe to call with no port open.
Failure CloseSerialPort();

// A line over PortHandle for the exchange (a closed one when no port is open).
SerialLine SerialPortLine();

#endif
