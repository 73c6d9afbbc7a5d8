// The POSIX half of the file module writes every file through a FILE of its own whose writes go to
// a function here, so that the error number of a write that fails is kept at the write itself, and
// a text file's "\n" is stored as CR LF. The C libraries put functions behind a FILE in different
// ways (glibc's fopencookie, the BSDs' and macOS's funopen); the build picks the half for its system.
#ifndef ZELKORVA_COOKIE_STREAM_H
#define ZELKORVA_COOKIE_STREAM_H

#include <stddef.h>
#include <stdio.h>

struct FileCookie {
    int fd;          // the file itself; -1 once closed
    bool crlf;       // "\n" is stored as CR LF
    int writeError;  // errno of the first write that failed, 0 while none has
    int closeError;  // errno of a failed close, 0 otherwise
};

// Writes count bytes to the file (each "\n" as CR LF when crlf); 0, or the errno kept in
// writeError when the file refused a byte (now or at an earlier write).
int WriteToCookie(FileCookie* cookie, const char* bytes, size_t count);

// Closes the file; 0, or -1 with closeError set when the close failed. The cookie stays for the
// caller to read and free.
int CloseCookie(FileCookie* cookie);

// A write-only stream over cookie that calls the two functions above; null when none can be had.
FILE* OpenCookieStream(FileCookie* cookie);

#endif
