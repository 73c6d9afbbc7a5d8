// OpenSerialPort and CloseSerialPort: the program's port as a serial line kept in PortHandle.
#include "program_port.h"

#include "../serial_line_win32.h"

HANDLE PortHandle = nullptr;

Failure OpenSerialPort(const char* portName, const struct SerialSettings*)
{
    SerialLine line = ClosedSerialLine();
    Failure opened = OpenSerialLine(&line, portName);
    if (opened.code == 0) PortHandle = SerialLineHandle(&line);
    return opened;
}

Failure CloseSerialPort()
{
    SerialLine line = SerialLineOverHandle(PortHandle);
    PortHandle = nullptr;
    return CloseSerialLine(&line);
}

SerialLine SerialPortLine()
{
    return SerialLineOverHandle(PortHandle);
}
