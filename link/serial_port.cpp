// OpenSerialPort and CloseSerialPort over CreateFileA and the comm-state functions.
#include "serial_port.h"

#include <string.h>

#include "../common/format_bounded.h"
#include "../common/result_codes.h"

HANDLE PortHandle = nullptr;

// A write waits at most this long: with hardware flow control and the logger switched off, a
// port whose write time-outs are zero would block a command byte for ever.
static const DWORD WRITE_BOUND_MS = 2000;

static int32_t FailAfterOpen(HANDLE port, int32_t result)
{
    CloseHandle(port);
    return result;
}

int32_t OpenSerialPort(const char* portName, const struct SerialSettings*)
{
    if (portName == nullptr) return ERR_OPEN_FAILED;
    // "COM10" and above only open in the device namespace; COM1 to COM9 open there as well.
    char deviceName[64];
    if (portName[0] != '\0' && strchr(portName, '\\') == nullptr) {
        FormatBounded(deviceName, sizeof deviceName, "\\\\.\\%s", portName);
    } else {
        FormatBounded(deviceName, sizeof deviceName, "%s", portName);
    }
    HANDLE port = CreateFileA(deviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return ERR_OPEN_FAILED;

    DCB state;
    ZeroMemory(&state, sizeof state);
    state.DCBlength = sizeof state;
    if (!GetCommState(port, &state)) return FailAfterOpen(port, ERR_GET_COMM);
    state.BaudRate = CBR_115200;
    state.ByteSize = 8;
    state.Parity = NOPARITY;
    state.StopBits = ONESTOPBIT;
    state.fBinary = TRUE;
    state.fParity = FALSE;
    // Left on by another program, software flow control would swallow the dump's 0x11 and 0x13
    // bytes, and the NUL filter its zero bytes. Every other field stays as the port had it.
    state.fOutX = FALSE;
    state.fInX = FALSE;
    state.fNull = FALSE;
    if (!SetCommState(port, &state)) return FailAfterOpen(port, ERR_SET_COMM);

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
