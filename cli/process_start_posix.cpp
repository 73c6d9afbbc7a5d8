// The process's start on POSIX systems: SIGXFSZ ignored.
#include "process_start.h"

#include <signal.h>

void PrepareProcess()
{
    signal(SIGXFSZ, SIG_IGN);
}
