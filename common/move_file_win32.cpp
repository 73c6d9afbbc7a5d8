// On Windows MoveFileExA replaces the old file; msvcrt's rename refuses a name that exists.
#include "move_file.h"

#include <windows.h>

bool MoveFileOver(const char* from, const char* to)
{
    // Windows refuses to replace a read-only file, Wine replaces it: look first, so both keep it.
    DWORD attributes = GetFileAttributesA(to);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}
