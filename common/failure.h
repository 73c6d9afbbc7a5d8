// A failure as every layer hands it up to the front ends: the step that failed, the program's
// result code for it and the system's own error number of the call that failed.
//
// The one result model of the program: a code of 0 is success, a negative ERR_* code
// (result_codes.h) says which class of failure it was, and the system's number is taken at the
// failing call, before any other call can change it: errno on POSIX systems; on Windows a Win32
// error code, GetLastError after a Win32 call and _doserrno after a C runtime call. The lower
// layers show nothing; each front end decides how to show a failure (a box and a log line, a
// message and an exit code). SystemErrorText turns the number into the system's own words. The
// POSIX half is failure_posix.cpp, the Windows half failure_win32.cpp; the build picks one.
#ifndef ZELKORVA_FAILURE_H
#define ZELKORVA_FAILURE_H

#include <stddef.h>
#include <stdint.h>

struct Failure {
    const char* step;      // what was being done, a short name ("open", "set line", "read", "write",
                           // "move"); "" when nothing failed
    int32_t code;          // 0, or the ERR_* code
    uint32_t systemError;  // the system's number; 0 where the program found the failure itself
};

// The record of a success: no step, code 0, no number.
Failure NoFailure();

// The record of a failure of step with code and the system's number (0 for none).
Failure FailureOf(const char* step, int32_t code, uint32_t systemError);

// The system's numbers for what the program finds out itself, so that a front end tells it in the
// system's words: a name longer than the system takes, a file larger than the program takes, a
// write whose time bound ran out before a byte went (ENAMETOOLONG, EFBIG, ETIMEDOUT;
// ERROR_FILENAME_EXCED_RANGE, ERROR_FILE_TOO_LARGE, ERROR_TIMEOUT).
extern const uint32_t SYSTEM_ERROR_NAME_TOO_LONG;
extern const uint32_t SYSTEM_ERROR_FILE_TOO_LARGE;
extern const uint32_t SYSTEM_ERROR_TIMED_OUT;

// True for the system's numbers that say memory ran out (ENOMEM; ERROR_NOT_ENOUGH_MEMORY and
// ERROR_OUTOFMEMORY).
bool IsLackOfMemory(uint32_t systemError);

// The system's text for one of its error numbers, without a full stop or line break at its end
// (strerror; FormatMessageA, or "system error N" when it has none).
void SystemErrorText(uint32_t error, char* text, size_t capacity);

#endif
