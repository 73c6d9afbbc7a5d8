// Bounded formatting over vsnprintf, with the result codes of the Windows string-safe functions.
#include "format_bounded.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// Turns vsnprintf's returned length into a result code: arguments are checked before the buffer is
// touched, then the length is compared with the capacity.
static const size_t MAX_FORMAT_CAPACITY = 2147483647;

int32_t FormatBounded(char* destination, size_t capacity, const char* format, ...)
{
    if (capacity == 0 || capacity > MAX_FORMAT_CAPACITY) return FORMAT_INVALID_ARG;
    if (destination == nullptr || format == nullptr) return FORMAT_INVALID_ARG;

    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(destination, capacity, format, arguments);
    va_end(arguments);

    if (length < 0) {
        destination[0] = '\0';
        return FORMAT_INSUFFICIENT_BUFFER;
    }
    // The length leaves out the terminating zero, so 8 characters with a capacity of 8 are already
    // cut to 7.
    if ((size_t)length >= capacity) {
        destination[capacity - 1] = '\0';
        return FORMAT_INSUFFICIENT_BUFFER;
    }
    return 0;
}

void* ZeroBuffer(void* block, size_t byteCount)
{
    // With a byteCount of 0 the block is not touched, so it may be null.
    if (byteCount > 0) memset(block, 0, byteCount);
    return block;
}
