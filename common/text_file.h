// Creating a file for text written the Windows way: every "\n" written is stored as CR LF, on
// every platform, so files made anywhere are the same bytes.
#ifndef ZELKORVA_TEXT_FILE_H
#define ZELKORVA_TEXT_FILE_H

#include <stdio.h>

// Creates a new file at path and returns a stream that stores "\n" as CR LF. Null when the file
// cannot be made, with errno EEXIST when something of that name is already there: a file that
// exists is never opened, so nothing in it is lost. Close the stream with fclose, which reports a
// failed write.
FILE* CreateNewCrLfTextFile(const char* path);

// The same stream over the file at path, created, or emptied when it exists; null when it cannot
// be opened for writing.
FILE* OpenCrLfTextFile(const char* path);

#endif
