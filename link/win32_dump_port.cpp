// WriteFile, ReadFile, PurgeComm, Sleep and GetTickCount on PortHandle, as the exchange's port
// interface.
#include "win32_dump_port.h"

#include "serial_port.h"

// Sleep may wake a tick early; the tick count says when the time has really passed.
static void SleepAtLeast(uint32_t milliseconds)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        Sleep(milliseconds - elapsed);
    }
}

void (*PauseSleep)(uint32_t milliseconds) = SleepAtLeast;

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

static bool PortRead(void*, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* error)
{
    DWORD count = 0;
    if (!ReadFile(PortHandle, into, wanted, &count, nullptr)) {
        *error = GetLastError();
        return false;
    }
    *delivered = count;
    return true;
}

static void PortPurgeInput(void*)
{
    PurgeComm(PortHandle, PURGE_RXCLEAR);
}

static void PortWait(void*, uint32_t milliseconds)
{
    PauseSleep(milliseconds);
}

// The tick count is steady: the user's clock settings do not move it.
static uint32_t PortMilliseconds(void*)
{
    return GetTickCount();
}

static void PortIdle(void* context)
{
    Win32PortState* state = (Win32PortState*)context;
    if (state->idle != nullptr) state->idle(state->owner);
}

static void PortProgress(void* context, uint32_t done, uint32_t total)
{
    Win32PortState* state = (Win32PortState*)context;
    if (state->progress != nullptr) state->progress(state->owner, done, total);
}

DumpPort Win32DumpPort(Win32PortState* state)
{
    DumpPort port = {state, PortWriteByte, PortRead, PortPurgeInput, PortWait, PortMilliseconds, PortIdle,
                     PortProgress};
    return port;
}
