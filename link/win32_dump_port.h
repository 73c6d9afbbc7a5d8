// The exchange's port interface over PortHandle, the open Windows serial port.
#ifndef ZELKORVA_WIN32_DUMP_PORT_H
#define ZELKORVA_WIN32_DUMP_PORT_H

#include <stdint.h>

#include "../app/win32.h"
#include "dump_exchange.h"

// What the front end adds around the port: idle is called about every 100 ms while the exchange
// waits or reads (null for none); progress receives the exchange's reports (null for none).
struct Win32PortState {
    void* owner;
    void (*idle)(void* owner);
    void (*progress)(void* owner, uint32_t done, uint32_t total);
    DWORD lastIdle;
};

// The DumpPort over PortHandle; state must live as long as the port is used.
DumpPort Win32DumpPort(Win32PortState* state);

#endif
