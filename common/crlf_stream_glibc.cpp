// The CR LF stream over glibc's fopencookie.
#include "crlf_stream.h"

#include <string.h>
#include <sys/types.h>

static ssize_t WriteThroughCookie(void* cookie, const char* bytes, size_t count)
{
    return WriteCrLf((CrLfFile*)cookie, bytes, count) ? (ssize_t)count : -1;
}

static int CloseThroughCookie(void* cookie)
{
    return CloseCrLf((CrLfFile*)cookie);
}

FILE* OpenCrLfCookieStream(CrLfFile* crlf)
{
    cookie_io_functions_t functions;
    memset(&functions, 0, sizeof functions);
    functions.write = WriteThroughCookie;
    functions.close = CloseThroughCookie;
    return fopencookie(crlf, "w", functions);
}
