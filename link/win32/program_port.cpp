// OpenSerialPort and CloseSerialPort: the program's port as a serial line kept in PortHandle.
#include "program_port.h"

#include "../../common/result_codes.h"
#include "../serial_line_win32.h"

HANDLE PortHandle = nullptr;

int32_t OpenSerialPort(const char* portName, const struct SerialSettings*)
{
    if (portName == nullptr) return ERR_INVALID_ARG;
    SerialLine line = ClosedSerialLine();
    SerialOpenFailure failure = SERIAL_OPENED;
    uint32_t error = 0;
    int32_t result = OpenSerialLine(&line, portName, &failure, &error);
    if (result == 0) PortHandle = SerialLineHandle(&line);
    return result;
}

int32_t CloseSerialPort()
{
    if (PortHandle == nullptr) return 0;
    SerialLine line = SerialLineOverHandle(PortHandle);
    PortHandle = nullptr;
    return CloseSerialLine(&line);
}

SerialLine SerialPortLine()
{
    return SerialLineOverHandle(PortHandle);
}
