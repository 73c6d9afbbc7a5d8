// The command-line tool on POSIX systems: isatty and strerror.
#include "cli_platform.h"

#include <string.h>
#include <unistd.h>

#include "../common/format_bounded.h"

bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

void SystemErrorText(uint32_t error, char* text, size_t capacity)
{
    FormatBounded(text, capacity, "%s", strerror((int)error));
}
