// The command-line tool on POSIX systems: isatty, mkdir and strerror.
#include "cli_platform.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../common/format_bounded.h"

bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool MakeFolder(const char* path)
{
    struct stat info;
    if (stat(path, &info) == 0) return S_ISDIR(info.st_mode);
    return mkdir(path, 0777) == 0;
}

void SystemErrorText(uint32_t error, char* text, size_t capacity)
{
    FormatBounded(text, capacity, "%s", strerror((int)error));
}
