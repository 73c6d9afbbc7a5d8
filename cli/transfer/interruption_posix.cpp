// Interruptions on POSIX systems: SIGINT, SIGTERM and SIGHUP.
#include "interruption.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "../exit_codes.h"

std::atomic<bool> StopRequested(false);

static void OnInterruption(int)
{
    if (StopRequested.exchange(true)) _exit(EXIT_INTERRUPTED);
}

void CatchInterruptions()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnInterruption;
    // Restarted, so a write to a pipe is not cut short; the line's waits look at the flag in
    // slices and do not depend on being cut short.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
