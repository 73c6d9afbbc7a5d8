// OpenSerialPort and CloseSerialPort over CreateFileA and the comm-state functions.
#include "serial_port.h"

#include <stdint.h>
#include <string.h>

#include "../common/format_bounded.h"
#include "../common/result_codes.h"

HANDLE PortHandle = nullptr;

CommStateFunction CommStateReader = GetCommState;
CommStateFunction CommStateWriter = SetCommState;

// A write waits at most this long: with hardware flow control and the logger switched off, a
// port whose write time-outs are zero would block a command byte for ever.
static const DWORD WRITE_BOUND_MS = 2000;

static int32_t FailAfterOpen(HANDLE port, int32_t result)
{
    CloseHandle(port);
    return result;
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

int32_t OpenSerialPort(const char* portName, const struct SerialSettings*)
{
    if (portName == nullptr) return ERR_INVALID_ARG;
    char deviceName[64];
    if (!DeviceName(portName, deviceName, sizeof deviceName)) return ERR_OPEN_FAILED;
    HANDLE port = CreateFileA(deviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return ERR_OPEN_FAILED;

    DCB state;
    ZeroMemory(&state, sizeof state);
    state.DCBlength = sizeof state;
    if (!CommStateReader(port, &state)) return FailAfterOpen(port, ERR_GET_COMM);
    state.BaudRate = CBR_115200;
    state.ByteSize = 8;
    state.Parity = NOPARITY;
    state.StopBits = ONESTOPBIT;
    state.fBinary = TRUE;
    state.fParity = FALSE;
    // The logger speaks plain 8N1 without flow control; whatever another program left on would
    // hurt. Software flow control would swallow the dump's 0x11 and 0x13 bytes, the NUL filter its
    // zero bytes; CTS or DSR flow control or DSR sensitivity on a three-wire cable would send or
    // receive nothing; abort-on-error would fail every read after one framing error at the
    // logger's power-up. The DTR and RTS lines stay as they are, and so do the other fields.
    state.fOutX = FALSE;
    state.fInX = FALSE;
    state.fNull = FALSE;
    state.fOutxCtsFlow = FALSE;
    state.fOutxDsrFlow = FALSE;
    state.fDsrSensitivity = FALSE;
    state.fAbortOnError = FALSE;
    if (!CommStateWriter(port, &state)) return FailAfterOpen(port, ERR_SET_COMM);

    COMMTIMEOUTS timeouts;
    ZeroMemory(&timeouts, sizeof timeouts);
    if (!GetCommTimeouts(port, &timeouts)) return FailAfterOpen(port, ERR_GET_COMM);
    // A read ends after a 500 ms gap between bytes, and waits at most the read bound for its
    // first byte: a logger that is off or on another port then holds the program for three
    // seconds, while one that has just woken has time to begin its answer.
    timeouts.ReadIntervalTimeout = 500;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = PORT_READ_BOUND_MS;
    if (timeouts.WriteTotalTimeoutConstant == 0) timeouts.WriteTotalTimeoutConstant = WRITE_BOUND_MS;
    if (!SetCommTimeouts(port, &timeouts)) return FailAfterOpen(port, ERR_SET_COMM);

    // An error another program's session left pending would still hold back the first reads.
    DWORD errors = 0;
    ClearCommError(port, &errors, nullptr);

    PortHandle = port;
    return 0;
}

int32_t CloseSerialPort()
{
    if (PortHandle == nullptr) return 0;
    BOOL closed = CloseHandle(PortHandle);
    PortHandle = nullptr;
    return closed ? 0 : ERR_CLOSE_FAILED;
}
