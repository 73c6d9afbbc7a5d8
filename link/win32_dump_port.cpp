// WriteFile, ReadFile, PurgeComm and Sleep on PortHandle, as the exchange's port interface.
#include "win32_dump_port.h"

#include "serial_port.h"

static const DWORD IDLE_INTERVAL_MS = 100;

static void CallIdleWhenDue(Win32PortState* state)
{
    if (state->idle == nullptr) return;
    DWORD now = GetTickCount();
    if (now - state->lastIdle < IDLE_INTERVAL_MS) return;
    state->lastIdle = now;
    state->idle(state->owner);
}

static bool PortWriteByte(void*, unsigned char byte, uint32_t* written, uint32_t* error)
{
    DWORD count = 0;
    if (!WriteFile(PortHandle, &byte, 1, &count, nullptr)) {
        *error = GetLastError();
        return false;
    }
    *written = count;
    return true;
}

static bool PortRead(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* error)
{
    DWORD count = 0;
    if (!ReadFile(PortHandle, into, wanted, &count, nullptr)) {
        *error = GetLastError();
        return false;
    }
    *delivered = count;
    CallIdleWhenDue((Win32PortState*)context);
    return true;
}

static void PortPurgeInput(void*)
{
    PurgeComm(PortHandle, PURGE_RXCLEAR);
}

static void PortWait(void* context, uint32_t milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        DWORD left = milliseconds - elapsed;
        Sleep(left < IDLE_INTERVAL_MS ? left : IDLE_INTERVAL_MS);
        CallIdleWhenDue((Win32PortState*)context);
    }
}

static void PortProgress(void* context, uint32_t done, uint32_t total)
{
    Win32PortState* state = (Win32PortState*)context;
    if (state->progress != nullptr) state->progress(state->owner, done, total);
}

DumpPort Win32DumpPort(Win32PortState* state)
{
    state->lastIdle = GetTickCount();
    DumpPort port = {state, PortWriteByte, PortRead, PortPurgeInput, PortWait, PortProgress};
    return port;
}
