// What the command-line tool needs of its platform: the serial port, the terminal and folders.
#ifndef ZELKORVA_CLI_PLATFORM_H
#define ZELKORVA_CLI_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

#include "../link/dump_exchange.h"

// Opens the named serial port at 115200 8N1 for the exchange; progress reports go to the given
// callback. False with one English sentence in message when it does not open.
bool OpenCliPort(const char* name, void (*progress)(void* owner, uint32_t done, uint32_t total), void* owner,
                 DumpPort* port, char* message, size_t capacity);

// Closes the port opened by OpenCliPort; safe to call twice.
void CloseCliPort();

// True when standard error is a terminal, so a progress bar can be drawn on it.
bool StderrIsTerminal();

// Creates the folder unless it exists; false when it cannot be had.
bool MakeFolder(const char* path);

#endif
