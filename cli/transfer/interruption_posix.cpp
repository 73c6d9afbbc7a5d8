// Interruptions on POSIX systems: SIGINT, SIGTERM and SIGHUP.
#include "interruption.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "../exit_codes.h"
#include "interruption_half.h"

std::atomic<bool> StopRequested(false);

void WriteToStandardErrorAtOnce(const char* text, size_t length)
{
    while (length > 0) {
        ssize_t written = write(STDERR_FILENO, text, length);
        if (written <= 0) return;
        text += written;
        length -= (size_t)written;
    }
}

void RemoveFileAtOnce(const char* path)
{
    unlink(path);
}

static void OnInterruption(int)
{
    if (!StopRequested.exchange(true)) return;
    LeaveDumpFiles();
    _exit(EXIT_INTERRUPTED);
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
