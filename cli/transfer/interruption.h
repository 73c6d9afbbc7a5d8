// Interruptions of a download: SIGINT, SIGTERM and SIGHUP on POSIX systems; Ctrl-C, Ctrl-Break and
// the closing of the console on Windows. The first asks the transfers to stop, so that what
// arrived is still kept, listed and saved; a second ends the program at once (exit code 130).
#ifndef ZELKORVA_CLI_INTERRUPTION_H
#define ZELKORVA_CLI_INTERRUPTION_H

#include <atomic>

// Set once an interruption has asked the download to stop. Lock-free, so a signal handler and a
// console handler's thread may set it.
extern std::atomic<bool> StopRequested;
static_assert(std::atomic<bool>::is_always_lock_free, "the stop request is set from a signal handler");

// Installs the handlers that set StopRequested.
void CatchInterruptions();

#endif
