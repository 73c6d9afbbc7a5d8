// Prints the system's own text for a Win32 error number, as FormatMessageA gives it, for the
// shell tests that compare a message of zelkorva-cli.exe with it. Usage: system_message N
#include <stdio.h>
#include <stdlib.h>

#include "common/win32/win32.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    char text[1024];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  (DWORD)strtoul(argv[1], nullptr, 10), 0, text, sizeof text, nullptr);
    if (length == 0) return 1;
    fwrite(text, 1, length, stdout);
    return 0;
}
