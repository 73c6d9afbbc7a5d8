// The failure record's POSIX half: errno's numbers and strerror's words.
#include "failure.h"

#include <errno.h>
#include <string.h>

#include "format_bounded.h"

const uint32_t SYSTEM_ERROR_NAME_TOO_LONG = ENAMETOOLONG;
const uint32_t SYSTEM_ERROR_FILE_TOO_LARGE = EFBIG;
const uint32_t SYSTEM_ERROR_TIMED_OUT = ETIMEDOUT;

bool IsLackOfMemory(uint32_t systemError)
{
    return systemError == (uint32_t)ENOMEM;
}

void SystemErrorText(uint32_t error, char* text, size_t capacity)
{
    FormatBounded(text, capacity, "%s", strerror((int)error));
}
