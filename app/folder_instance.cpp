// The working folder's claim (a named mutex) and the published main window (a named page that
// holds its handle), both in the session's namespace.
#include "folder_instance.h"

#include <stdint.h>
#include <string.h>

#include "../common/format_bounded.h"

static HANDLE FolderClaim = nullptr;
static HANDLE WindowRecord = nullptr;

// "Local\Zelkorva Downloader 0123456789abcdef", the hash standing for the folder's path: a name
// of the object namespace holds no backslash after its prefix and is at most MAX_PATH long, which
// the path itself may already be. suffix is appended. False when the folder cannot be told.
static bool FolderObjectName(char* name, size_t capacity, const char* suffix)
{
    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder) return false;
    // The long form, so that a folder given by its 8.3 short name is the same folder.
    char longFolder[MAX_PATH];
    DWORD longLength = GetLongPathNameA(folder, longFolder, sizeof longFolder);
    if (longLength > 0 && longLength < sizeof longFolder) {
        memcpy(folder, longFolder, longLength + 1);
        length = longLength;
    }
    CharUpperBuffA(folder, length);
    // FNV-1a, 64 bits.
    uint64_t hash = 14695981039346656037ULL;
    for (DWORD i = 0; i < length; ++i) hash = (hash ^ (unsigned char)folder[i]) * 1099511628211ULL;
    return FormatBounded(name, capacity, "Local\\Zelkorva Downloader %08lx%08lx%s", (unsigned long)(hash >> 32),
                         (unsigned long)(hash & 0xFFFFFFFFUL), suffix) == 0;
}

bool ClaimWorkingFolder()
{
    char name[96];
    if (!FolderObjectName(name, sizeof name, "")) return true;
    FolderClaim = CreateMutexA(nullptr, FALSE, name);
    bool taken = FolderClaim != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    if (taken) {
        CloseHandle(FolderClaim);
        FolderClaim = nullptr;
    }
    return !taken;
}

void PublishMainWindow(HWND mainWindow)
{
    char name[96];
    if (WindowRecord != nullptr || !FolderObjectName(name, sizeof name, " window")) return;
    WindowRecord = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), name);
    if (WindowRecord == nullptr) return;
    DWORD* record = (DWORD*)MapViewOfFile(WindowRecord, FILE_MAP_WRITE, 0, 0, sizeof(DWORD));
    if (record == nullptr) return;
    // A window handle fits in 32 bits, in 32- and 64-bit programs alike.
    *record = (DWORD)(UINT_PTR)mainWindow;
    UnmapViewOfFile(record);
}

// The window that the folder's program published, or null while there is none.
static HWND PublishedWindow(const char* name)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    if (mapping == nullptr) return nullptr;
    HWND window = nullptr;
    const DWORD* record = (const DWORD*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(DWORD));
    if (record != nullptr) {
        window = (HWND)(UINT_PTR)*record;
        UnmapViewOfFile(record);
    }
    CloseHandle(mapping);
    return window != nullptr && IsWindow(window) ? window : nullptr;
}

void ShowFolderOwnersWindow()
{
    char name[96];
    if (!FolderObjectName(name, sizeof name, " window")) return;
    HWND window = PublishedWindow(name);
    for (DWORD start = GetTickCount(); window == nullptr && GetTickCount() - start < FOLDER_WINDOW_WAIT_MS;) {
        Sleep(50);
        window = PublishedWindow(name);
    }
    if (window == nullptr) return;
    // Asynchronous: the other program's thread may be in a download and look at its queue only now
    // and then.
    if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
    // The start from the desktop gave this process the right to choose the foreground window.
    SetForegroundWindow(GetLastActivePopup(window));
}

void ReleaseWorkingFolder()
{
    if (WindowRecord != nullptr) CloseHandle(WindowRecord);
    WindowRecord = nullptr;
    if (FolderClaim != nullptr) CloseHandle(FolderClaim);
    FolderClaim = nullptr;
}
