// The CR LF stream over funopen, as macOS and the BSDs have it (libbsd's on Linux).
#include "crlf_stream.h"

#ifdef __APPLE__
#include <stdio.h>
#else
#include <bsd/stdio.h>
#endif

static int WriteThroughCookie(void* cookie, const char* bytes, int count)
{
    return count >= 0 && WriteCrLf((CrLfFile*)cookie, bytes, (size_t)count) ? count : -1;
}

static int CloseThroughCookie(void* cookie)
{
    return CloseCrLf((CrLfFile*)cookie);
}

FILE* OpenCrLfCookieStream(CrLfFile* crlf)
{
    return funopen(crlf, nullptr, WriteThroughCookie, nullptr, CloseThroughCookie);
}
