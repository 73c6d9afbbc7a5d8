// The cookie stream over funopen, as macOS and the BSDs have it (libbsd's on Linux).
#include "cookie_stream.h"

#ifdef __APPLE__
#include <stdio.h>
#else
#include <bsd/stdio.h>
#endif

static int WriteThroughCookie(void* cookie, const char* bytes, int count)
{
    return count >= 0 && WriteToCookie((FileCookie*)cookie, bytes, (size_t)count) == 0 ? count : -1;
}

static int CloseThroughCookie(void* cookie)
{
    return CloseCookie((FileCookie*)cookie);
}

FILE* OpenCookieStream(FileCookie* cookie)
{
    return funopen(cookie, nullptr, WriteThroughCookie, nullptr, CloseThroughCookie);
}
