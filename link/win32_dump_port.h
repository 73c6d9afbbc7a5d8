// The exchange's port interface over PortHandle, the open Windows serial port.
#ifndef ZELKORVA_WIN32_DUMP_PORT_H
#define ZELKORVA_WIN32_DUMP_PORT_H

#include <stdint.h>

#include "../app/win32.h"
#include "dump_exchange.h"

// What the front end adds around the port: idle gets the exchange's idle turns, progress its
// reports (either null for none).
struct Win32PortState {
    void* owner;
    void (*idle)(void* owner);
    void (*progress)(void* owner, uint32_t done, uint32_t total);
};

// The exchange's waits (the slices of the wake-up pause) go through this: a sleep of at least the
// given time unless a test has put a recorder in its place.
extern void (*PauseSleep)(uint32_t milliseconds);

// The DumpPort over PortHandle; state must live as long as the port is used.
DumpPort Win32DumpPort(Win32PortState* state);

#endif
