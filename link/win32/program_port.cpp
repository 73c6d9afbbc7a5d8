// OpenSerialPort and CloseSerialPort: the program's port as a serial line kept in PortHandle.
#include "program_port.h"

#include "../../common/format_bounded.h"
#include "../serial_line_win32.h"

HANDLE PortHandle = nullptr;

// The open port's name, for the files named after it; longer names than the port selector takes
// are cut.
static char PortName[64] = "";

Failure OpenSerialPort(const char* portName, const struct SerialSettings*)
{
    SerialLine line = ClosedSerialLine();
    Failure opened = OpenSerialLine(&line, portName);
    if (opened.code == 0) {
        PortHandle = SerialLineHandle(&line);
        FormatBounded(PortName, sizeof PortName, "%s", portName);
    }
    return opened;
}

const char* OpenPortName()
{
    return PortHandle != nullptr ? PortName : "";
}

Failure CloseSerialPort()
{
    SerialLine line = SerialLineOverHandle(PortHandle);
    PortHandle = nullptr;
    PortName[0] = '\0';
    return CloseSerialLine(&line);
}

SerialLine SerialPortLine()
{
    return SerialLineOverHandle(PortHandle);
}
