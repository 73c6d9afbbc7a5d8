// What the portable part of the interruptions (interruption.cpp) asks of the system's half, and
// what the halves' handlers call: only what may run in a signal handler.
#ifndef ZELKORVA_CLI_INTERRUPTION_HALF_H
#define ZELKORVA_CLI_INTERRUPTION_HALF_H

#include <stddef.h>

// Writes the bytes to standard error at once, past the C library's buffers.
void WriteToStandardErrorAtOnce(const char* text, size_t length);

// Removes the file at once.
void RemoveFileAtOnce(const char* path);

// The second interruption's last words: each watched dump file named or removed.
void LeaveDumpFiles();

#endif
