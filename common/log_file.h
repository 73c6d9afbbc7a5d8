// The diagnostics log: one English event per line, written to "logfile.txt" in the working directory.
#ifndef ZELKORVA_LOG_FILE_H
#define ZELKORVA_LOG_FILE_H

#include <stdio.h>

#include "printf_like.h"

// The open log stream, or null when it could not be opened. Opened once at start-up and left for the
// runtime's exit processing to flush and close.
extern FILE* LogFile;

// Where the entries go in place of LogFile while it is set (the command-line tool shows the
// exchange's entries this way): each entry formatted whole, as LogFile would have received it.
// Null in the program, which keeps its log in the file.
extern void (*LogSink)(const char* entry);

// Writes one printf-style entry to LogSink when set, else to LogFile; does nothing while both are
// null.
void LogWrite(const char* format, ...) PRINTF_LIKE(1, 2);

#endif
