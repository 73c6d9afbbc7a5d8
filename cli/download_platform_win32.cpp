// The download's platform on Windows: CreateFileA with CREATE_NEW, FlushFileBuffers,
// CreateDirectoryA and the console's screen buffer.
#include "download_platform.h"

#include <fcntl.h>
#include <io.h>
#include <string.h>

#include "../common/win32/win32.h"

// Bridges Win32 handles and C streams, so the caller holds only a FILE. CreateNewFile wraps the
// handle in a descriptor and that in a stream, each taking over the one before, and SyncToDisk
// goes back down to the handle to flush it. No state is kept between calls.
FILE* CreateNewFile(const char* path, uint32_t* error, bool* exists)
{
    *exists = false;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        *exists = *error == ERROR_FILE_EXISTS || *error == ERROR_ALREADY_EXISTS ||
                  (*error == ERROR_ACCESS_DENIED && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES);
        return nullptr;
    }
    // Without _O_TEXT the descriptor is binary.
    int fd = _open_osfhandle((intptr_t)file, 0);
    FILE* stream = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (stream == nullptr) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        // Once a descriptor exists it owns the handle, so _close releases both and CloseHandle is
        // only for the case without one. Either must precede the deletion, since the handle does
        // not share delete access.
        if (fd < 0) CloseHandle(file);
        else _close(fd);
        DeleteFileA(path);
    }
    return stream;
}

bool SyncToDisk(FILE* stream)
{
    return fflush(stream) == 0 && FlushFileBuffers((HANDLE)_get_osfhandle(_fileno(stream)));
}

bool MakeFolderTelling(const char* path, uint32_t* error)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    if (CreateDirectoryA(path, nullptr)) return true;
    *error = GetLastError();
    return false;
}

bool IsDeviceName(const char* name)
{
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : devices) {
        if (_stricmp(name, device) == 0) return true;
    }
    // The length is tested first, so name[3] exists: COM9 matches, COM0 and COM10 do not.
    return strlen(name) == 4 && (_strnicmp(name, "COM", 3) == 0 || _strnicmp(name, "LPT", 3) == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

int TerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    // Left and Right both lie inside the window, hence the + 1: 0 to 79 gives 80.
    return info.srWindow.Right - info.srWindow.Left + 1;
}
