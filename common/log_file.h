// The diagnostics log: one English event per line, written to "logfile.txt" in the working directory.
#ifndef ZELKORVA_LOG_FILE_H
#define ZELKORVA_LOG_FILE_H

#include <stdio.h>

#include "printf_like.h"

// The open log stream, or null when it could not be opened. Opened once at start-up and left for the
// runtime's exit processing to flush and close.
extern FILE* LogFile;

// Writes one printf-style entry to LogFile; does nothing while LogFile is null.
void LogWrite(const char* format, ...) PRINTF_LIKE(1, 2);

#endif
