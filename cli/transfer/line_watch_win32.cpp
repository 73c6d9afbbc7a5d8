// The line watched on Windows: the driver's input queue, read by ClearCommError and emptied by
// PurgeComm.
#include "line_watch.h"

#include "../../common/win32/win32.h"
#include "../../link/serial_line_win32.h"

LineInput AwaitLineInput(SerialLine*, uint32_t, const std::atomic<bool>& stop)
{
    return stop ? LINE_INPUT_STOPPED : LINE_INPUT_READY;
}

uint32_t DiscardLineInput(SerialLine* line)
{
    HANDLE port = SerialLineHandle(line);
    DWORD errors = 0;
    COMSTAT status;
    ZeroMemory(&status, sizeof status);
    if (!ClearCommError(port, &errors, &status) || status.cbInQue == 0) return 0;
    PurgeComm(port, PURGE_RXCLEAR);
    return status.cbInQue;
}

uint32_t ReadLineInput(SerialLine* line, unsigned char* into, uint32_t capacity)
{
    HANDLE port = SerialLineHandle(line);
    DWORD errors = 0;
    COMSTAT status;
    ZeroMemory(&status, sizeof status);
    if (!ClearCommError(port, &errors, &status) || status.cbInQue == 0) return 0;
    // No more than the driver's queue holds, so the read returns at once.
    DWORD wanted = status.cbInQue < capacity ? status.cbInQue : capacity, got = 0;
    return ReadFile(port, into, wanted, &got, nullptr) ? got : 0;
}
