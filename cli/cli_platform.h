// What the command-line tool needs of its platform besides the serial line: the terminal and the
// system's error texts.
#ifndef ZELKORVA_CLI_PLATFORM_H
#define ZELKORVA_CLI_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

// True when standard error is a terminal, so a progress bar can be drawn on it.
bool StderrIsTerminal();

// The system's text for one of its error numbers (errno, or GetLastError on Windows).
void SystemErrorText(uint32_t error, char* text, size_t capacity);

#endif
