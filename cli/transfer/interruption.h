// Interruptions of a download: SIGINT, SIGTERM and SIGHUP on POSIX systems; Ctrl-C, Ctrl-Break and
// the closing of the console on Windows. The first asks the transfers to stop, so that what
// arrived is still kept, listed and saved; a second ends the program at once (exit code 130),
// after naming each dump file that holds bytes of the dump and removing each that holds none.
#ifndef ZELKORVA_CLI_INTERRUPTION_H
#define ZELKORVA_CLI_INTERRUPTION_H

#include <stdint.h>

#include <atomic>
#include <string>

// Set once an interruption has asked the download to stop. Lock-free, so a signal handler and a
// console handler's thread may set it.
extern std::atomic<bool> StopRequested;
static_assert(std::atomic<bool>::is_always_lock_free, "the stop request is set from a signal handler");

// Installs the handlers that set StopRequested.
void CatchInterruptions();

// A dump file for a second interruption to leave as it should: emptyPath is where the file is
// while it holds no byte (with --force a temporary name beside the old dump), fullPath where it is
// once it holds some, arrived the count of its bytes. Called before the transfers start; the
// texts are copied.
void WatchDumpFile(const std::string& emptyPath, const std::string& fullPath, const std::atomic<uint32_t>* arrived);

// Forgets the dump files watched so far, once their transfers have ended and been concluded and
// before their counts go: a second interruption then leaves them as they are.
void ForgetDumpFiles();

#endif
