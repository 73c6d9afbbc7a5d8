// What the download needs of its platform besides the serial line and cli_platform.h: files made
// only where none exists, their bytes pushed to the disk, folders made with the system's reason
// for a failure, and the width of the terminal.
#ifndef ZELKORVA_CLI_DOWNLOAD_PLATFORM_H
#define ZELKORVA_CLI_DOWNLOAD_PLATFORM_H

#include <stdint.h>
#include <stdio.h>

// Makes a new file for binary writing; null when it cannot be made, with the system's error number
// in *error and *exists set when a file or folder of that name is already there.
FILE* CreateNewFile(const char* path, uint32_t* error, bool* exists);

// Pushes what the stream has written through the system's cache to the disk (fsync,
// FlushFileBuffers); false when that fails.
bool SyncToDisk(FILE* stream);

// Makes the folder unless it exists as a folder; false with the system's error number when it
// cannot be had.
bool MakeFolderTelling(const char* path, uint32_t* error);

// True when the system takes the name (a file or folder name without a path) for a device: on
// Windows CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9.
bool IsDeviceName(const char* name);

// The width of the terminal on standard error in columns; 0 when it is not known.
int TerminalColumns();

#endif
