// The cookie stream over glibc's fopencookie.
#include "cookie_stream.h"

#include <string.h>
#include <sys/types.h>

static ssize_t WriteThroughCookie(void* cookie, const char* bytes, size_t count)
{
    return WriteToCookie((FileCookie*)cookie, bytes, count) == 0 ? (ssize_t)count : -1;
}

static int CloseThroughCookie(void* cookie)
{
    return CloseCookie((FileCookie*)cookie);
}

FILE* OpenCookieStream(FileCookie* cookie)
{
    cookie_io_functions_t functions;
    memset(&functions, 0, sizeof functions);
    functions.write = WriteThroughCookie;
    functions.close = CloseThroughCookie;
    return fopencookie(cookie, "w", functions);
}
