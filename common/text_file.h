// Opening a file for text written the Windows way: every "\n" written is stored as CR LF, on
// every platform, so files made anywhere are the same bytes.
#ifndef ZELKORVA_TEXT_FILE_H
#define ZELKORVA_TEXT_FILE_H

#include <stdio.h>

// Creates or empties the file at path and returns a stream that stores "\n" as CR LF, or null
// when the file cannot be opened. Close it with fclose, which reports a failed write.
FILE* OpenCrLfTextFile(const char* path);

#endif
