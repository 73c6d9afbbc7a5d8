// The POSIX CR LF stream: a FILE whose writes go through a function that stores each "\n" as
// CR LF in the file behind it. The C libraries put functions behind a FILE in different ways
// (glibc's fopencookie, the BSDs' and macOS's funopen); the build picks the half for its system.
#ifndef ZELKORVA_CRLF_STREAM_H
#define ZELKORVA_CRLF_STREAM_H

#include <stddef.h>
#include <stdio.h>

struct CrLfFile {
    FILE* file;  // the binary stream of the file itself
};

// Writes count bytes with each "\n" stored as CR LF; false when the file refused a byte.
bool WriteCrLf(CrLfFile* crlf, const char* bytes, size_t count);

// Closes the file and frees crlf; 0, or EOF when the close reported an error.
int CloseCrLf(CrLfFile* crlf);

// A write-only stream over crlf that calls the two functions above; null when none can be had.
FILE* OpenCrLfCookieStream(CrLfFile* crlf);

#endif
