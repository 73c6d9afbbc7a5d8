// The terminal on Windows, the console: _isatty and the console's screen buffer.
#include "terminal.h"

#include <io.h>
#include <stdio.h>

#include "../common/win32/win32.h"

bool StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

int TerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}
