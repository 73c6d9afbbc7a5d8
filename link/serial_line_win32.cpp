// The serial line on Windows: CreateFileA and the comm-state functions, ReadFile and WriteFile
// bounded by the port's time-outs.
#include <stdint.h>
#include <string.h>

#include "../common/format_bounded.h"
#include "../common/result_codes.h"
#include "serial_line_hooks.h"
#include "serial_line_win32.h"

PortOpenFunction PortOpener = CreateFileA;
CommStateFunction CommStateReader = GetCommState;
CommStateFunction CommStateWriter = SetCommState;

// A write waits at most this long: with hardware flow control and the logger switched off, a
// port whose write time-outs are zero would block a command byte for ever.
static const DWORD WRITE_BOUND_MS = 2000;

SerialLine ClosedSerialLine()
{
    return SerialLineOverHandle(nullptr);
}

// On Windows the port's handle is all the system holds for a line: the system part is the handle
// itself, never looked into as a record.
SerialLine SerialLineOverHandle(HANDLE handle)
{
    SerialLine line;
    line.system = (SerialLineSystem*)handle;
    line.hooks = {nullptr, nullptr, nullptr};
    return line;
}

HANDLE SerialLineHandle(const SerialLine* line)
{
    return (HANDLE)line->system;
}

// The name CreateFileA gets. "COM10" and above only open in the device namespace, so a name
// without a backslash gets "\\.\" in front (COM1 to COM9 open there as well); one trailing colon,
// as in "COM3:", is dropped first, since the device namespace has no such name. False when the
// name does not fit: cut short, it would open another device or file.
static bool DeviceName(const char* portName, char* deviceName, size_t capacity)
{
    if (portName[0] == '\0' || strchr(portName, '\\') != nullptr)
        return FormatBounded(deviceName, capacity, "%s", portName) == 0;
    size_t length = strlen(portName);
    if (portName[length - 1] == ':') --length;
    if (length > INT32_MAX) return false;
    return FormatBounded(deviceName, capacity, "\\\\.\\%.*s", (int)length, portName) == 0;
}

// Closes the port after a failed set-up step and gives the step's record, with the number of the
// call that failed, taken before the close.
static Failure FailAfterOpen(HANDLE port, const char* step, int32_t code)
{
    Failure failure = FailureOf(step, code, GetLastError());
    CloseHandle(port);
    return failure;
}

// 115200 8N1. The logger speaks plain 8N1 without flow control; whatever another program left on
// would hurt. Software flow control would swallow the dump's 0x11 and 0x13 bytes, the NUL filter
// its zero bytes; CTS or DSR flow control or DSR sensitivity on a three-wire cable would send or
// receive nothing; abort-on-error would fail every read after one framing error at the logger's
// power-up. The DTR and RTS lines stay as they are, and so do the other fields.
static void SetLineState(DCB* state)
{
    state->BaudRate = CBR_115200;
    state->ByteSize = 8;
    state->Parity = NOPARITY;
    state->StopBits = ONESTOPBIT;
    state->fBinary = TRUE;
    state->fParity = FALSE;
    state->fOutX = FALSE;
    state->fInX = FALSE;
    state->fNull = FALSE;
    state->fOutxCtsFlow = FALSE;
    state->fOutxDsrFlow = FALSE;
    state->fDsrSensitivity = FALSE;
    state->fAbortOnError = FALSE;
}

Failure OpenSerialLine(SerialLine* line, const char* name)
{
    if (line == nullptr || name == nullptr) return FailureOf("check", ERR_INVALID_ARG, 0);
    char deviceName[64];
    if (!DeviceName(name, deviceName, sizeof deviceName))
        return FailureOf("open", ERR_OPEN_FAILED, SYSTEM_ERROR_NAME_TOO_LONG);
    HANDLE port = PortOpener(deviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return FailureOf("open", ERR_OPEN_FAILED, GetLastError());

    // Anything that is no serial port (a file, a pipe) refuses to give its state.
    DCB state;
    ZeroMemory(&state, sizeof state);
    state.DCBlength = sizeof state;
    if (!CommStateReader(port, &state)) return FailAfterOpen(port, "get line", ERR_GET_COMM);
    SetLineState(&state);
    if (!CommStateWriter(port, &state)) return FailAfterOpen(port, "set line", ERR_SET_COMM);

    COMMTIMEOUTS timeouts;
    ZeroMemory(&timeouts, sizeof timeouts);
    if (!GetCommTimeouts(port, &timeouts)) return FailAfterOpen(port, "get time-outs", ERR_GET_COMM);
    // A read ends after the gap between bytes, and waits at most the read bound for its first.
    timeouts.ReadIntervalTimeout = SERIAL_BYTE_GAP_MS;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = SERIAL_READ_BOUND_MS;
    if (timeouts.WriteTotalTimeoutConstant == 0) timeouts.WriteTotalTimeoutConstant = WRITE_BOUND_MS;
    if (!SetCommTimeouts(port, &timeouts)) return FailAfterOpen(port, "set time-outs", ERR_SET_COMM);

    // An error another program's session left pending would still hold back the first reads.
    DWORD errors = 0;
    ClearCommError(port, &errors, nullptr);

    line->system = (SerialLineSystem*)port;
    return NoFailure();
}

Failure CloseSerialLine(SerialLine* line)
{
    if (line == nullptr || line->system == nullptr) return NoFailure();
    Failure closed = NoFailure();
    if (!CloseHandle(SerialLineHandle(line))) closed = FailureOf("close", ERR_CLOSE_FAILED, GetLastError());
    line->system = nullptr;
    return closed;
}

// The performance counter: steady like the tick count, which the user's clock settings do not
// move either, but fine enough to time the wake-up pause to the millisecond, where the tick count
// moves in steps of a timer tick (15.6 ms).
static LONGLONG CounterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

static LONGLONG CounterPerSecond()
{
    static const LONGLONG perSecond = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return frequency.QuadPart;
    }();
    return perSecond;
}

// Sleep may wake a tick early; the counter says when the time has really passed.
static void SleepAtLeast(uint32_t milliseconds)
{
    LONGLONG perSecond = CounterPerSecond();
    LONGLONG end = CounterNow() + ((LONGLONG)milliseconds * perSecond + 999) / 1000;
    for (;;) {
        LONGLONG left = end - CounterNow();
        if (left <= 0) return;
        Sleep((DWORD)((left * 1000 + perSecond - 1) / perSecond));
    }
}

void (*PauseSleep)(uint32_t milliseconds) = SleepAtLeast;

static HANDLE HandleOf(void* context)
{
    return SerialLineHandle((SerialLine*)context);
}

// A write whose time-out runs out succeeds with nothing written; the exchange tells it by the count.
static int32_t LineWriteByte(void* context, unsigned char byte, uint32_t* written, uint32_t* systemError)
{
    DWORD count = 0;
    if (!WriteFile(HandleOf(context), &byte, 1, &count, nullptr)) {
        *systemError = GetLastError();
        return ERR_WRITE_FAILED;
    }
    *written = count;
    return 0;
}

static int32_t LineRead(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* systemError)
{
    DWORD count = 0;
    if (!ReadFile(HandleOf(context), into, wanted, &count, nullptr)) {
        *systemError = GetLastError();
        return ERR_READ_FAILED;
    }
    *delivered = count;
    return 0;
}

static void LinePurgeInput(void* context)
{
    PurgeComm(HandleOf(context), PURGE_RXCLEAR);
}

static void LineWait(void*, uint32_t milliseconds)
{
    PauseSleep(milliseconds);
}

static uint32_t LineMilliseconds(void*)
{
    LONGLONG now = CounterNow(), perSecond = CounterPerSecond();
    return (uint32_t)(now / perSecond * 1000 + now % perSecond * 1000 / perSecond);
}

DumpPort SerialLineDumpPort(SerialLine* line)
{
    DumpPort port = {line, LineWriteByte, LineRead, LinePurgeInput, LineWait, LineMilliseconds, RunLineIdleHook,
                     RunLineProgressHook};
    return port;
}
