// The terminal on POSIX systems: isatty and TIOCGWINSZ; the messages' bytes as they are.
#include "terminal.h"

#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

int TerminalColumns()
{
    struct winsize size;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 0;
}

void WriteToStandardError(const std::string& text)
{
    fwrite(text.data(), 1, text.size(), stderr);
}
