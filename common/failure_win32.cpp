// The failure record's Windows half: Win32 error codes and FormatMessageA's words.
#include "failure.h"

#include <string.h>

#include "format_bounded.h"
#include "win32/win32.h"

const uint32_t SYSTEM_ERROR_NAME_TOO_LONG = ERROR_FILENAME_EXCED_RANGE;
const uint32_t SYSTEM_ERROR_FILE_TOO_LARGE = ERROR_FILE_TOO_LARGE;
// What a port's write reports when its time-out runs out with nothing written.
const uint32_t SYSTEM_ERROR_TIMED_OUT = ERROR_TIMEOUT;

bool IsLackOfMemory(uint32_t systemError)
{
    return systemError == ERROR_NOT_ENOUGH_MEMORY || systemError == ERROR_OUTOFMEMORY;
}

void SystemErrorText(uint32_t error, char* text, size_t capacity)
{
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  (DWORD)capacity, nullptr);
    // The system's texts end in a full stop and a line break that a message does not want.
    while (length > 0 && strchr("\r\n. ", text[length - 1]) != nullptr) text[--length] = '\0';
    if (length == 0) FormatBounded(text, capacity, "system error %u", (unsigned)error);
}
