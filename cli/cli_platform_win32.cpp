// The command-line tool on Windows: the same serial port as the program, _isatty and CreateDirectory.
#include "cli_platform.h"

#include <io.h>
#include <stdio.h>

#include "../common/format_bounded.h"
#include "../common/result_codes.h"
#include "../link/serial_port.h"
#include "../link/win32_dump_port.h"

static Win32PortState PortState = {nullptr, nullptr, nullptr};

bool OpenCliPort(const char* name, void (*progress)(void*, uint32_t, uint32_t), void* owner, DumpPort* port,
                 char* message, size_t capacity)
{
    int32_t result = OpenSerialPort(name, nullptr);
    if (result == 0) {
        PortState.owner = owner;
        PortState.progress = progress;
        *port = Win32DumpPort(&PortState);
        return true;
    }
    FormatBounded(message, capacity, "%s: %s", name,
                  result == ERR_OPEN_FAILED ? "cannot open the port: no such port, or another program holds it"
                                            : "not a serial port: its line settings cannot be read or set");
    return false;
}

void CloseCliPort()
{
    CloseSerialPort();
}

bool StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

bool MakeFolder(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return CreateDirectoryA(path, nullptr) != 0;
}
