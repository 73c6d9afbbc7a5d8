// The command-line tool on Windows: _isatty and FormatMessage.
#include "cli_platform.h"

#include <io.h>
#include <stdio.h>
#include <string.h>

#include "../common/format_bounded.h"
#include "../common/win32/win32.h"

bool StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

void SystemErrorText(uint32_t error, char* text, size_t capacity)
{
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  (DWORD)capacity, nullptr);
    // The system's texts end in a line break and a full stop the message does not want.
    while (length > 0 && strchr("\r\n. ", text[length - 1]) != nullptr) text[--length] = '\0';
    if (length == 0) FormatBounded(text, capacity, "system error %u", (unsigned)error);
}
