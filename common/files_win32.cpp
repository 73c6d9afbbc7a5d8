// The file module on Windows: CreateFileA, CreateDirectoryA, MoveFileExA and FlushFileBuffers with
// GetLastError, and the C runtime's streams over the handles, whose failures come from _doserrno.
#include "files.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

#include "files_half.h"
#include "format_bounded.h"
#include "result_codes.h"
#include "win32/win32.h"

namespace {

// The Win32 code of the C runtime's last failed call, which msvcrt keeps in _doserrno. A write
// that the system took but that wrote nothing (a full disk) leaves 0 there and ENOSPC in errno.
uint32_t RuntimeFailure()
{
    if (_doserrno != 0) return (uint32_t)_doserrno;
    return errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
}

// The C runtime's stream over a handle just opened: 0, or ERROR_NOT_ENOUGH_MEMORY when none can
// be had, the handle then closed and a file made at createdPath (when not null) removed again.
// Without _O_TEXT the descriptor is binary; with it the C runtime stores each "\n" as CR LF, gives
// CR LF as "\n" and ends the input at a Ctrl-Z byte.
uint32_t StreamOver(HANDLE handle, bool text, int openFlags, const char* mode, const char* createdPath, FILE** stream)
{
    int fd = _open_osfhandle((intptr_t)handle, openFlags | (text ? _O_TEXT : 0));
    *stream = fd < 0 ? nullptr : _fdopen(fd, mode);
    if (*stream != nullptr) return 0;
    if (fd < 0) CloseHandle(handle);
    else _close(fd);
    if (createdPath != nullptr) DeleteFileA(createdPath);
    return ERROR_NOT_ENOUGH_MEMORY;
}

// Opens path for reading, as text or as its bytes.
int32_t OpenForReading(const char* path, bool text, FILE** stream, uint32_t* systemError)
{
    if (path == nullptr || stream == nullptr) return ERR_INVALID_ARG;
    HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        KeepSystemError(systemError, GetLastError());
        return ERR_OPEN_FAILED;
    }
    uint32_t failure = StreamOver(handle, text, _O_RDONLY, text ? "rt" : "rb", nullptr, stream);
    if (failure == 0) return 0;
    KeepSystemError(systemError, failure);
    return ERR_OPEN_FAILED;
}

}  // namespace

int32_t OpenWriteStream(const char* path, bool createNew, FileKind kind, WrittenFile* file, uint32_t* systemError)
{
    // Shared for deleting too, so that MoveOpenFileInPlace may rename the file while it is open.
    HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                createNew ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        KeepSystemError(systemError, error);
        // A folder of that name refuses the access instead.
        bool exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                      (error == ERROR_ACCESS_DENIED && createNew && PathExists(path));
        return exists ? ERR_ALREADY_EXISTS : ERR_OPEN_FAILED;
    }
    bool text = kind != BINARY_FILE;
    uint32_t failure = StreamOver(handle, text, 0, text ? "wt" : "wb", createNew ? path : nullptr, &file->stream);
    if (failure != 0) {
        KeepSystemError(systemError, failure);
        return ERR_OPEN_FAILED;
    }
    // From here a failed write of the stream is told by _doserrno.
    _doserrno = 0;
    return 0;
}

uint32_t SyncStream(WrittenFile* file)
{
    if (ferror(file->stream) != 0 || fflush(file->stream) != 0) return RuntimeFailure();
    return FlushFileBuffers((HANDLE)_get_osfhandle(_fileno(file->stream))) ? 0 : GetLastError();
}

uint32_t CloseStream(WrittenFile* file)
{
    // A write that failed before has left its code. The last bytes are flushed apart and the
    // flush checked: msvcrt's fclose returns 0 when its own final flush fails (a full disk), so a
    // file smaller than the stream's buffer would pass for written whole.
    uint32_t failure = ferror(file->stream) != 0 ? RuntimeFailure() : 0;
    if (failure == 0 && fflush(file->stream) != 0) failure = RuntimeFailure();
    if (fclose(file->stream) != 0 && failure == 0) failure = RuntimeFailure();
    file->stream = nullptr;
    return failure;
}

int32_t MoveFileOver(const char* from, const char* to, uint32_t* systemError)
{
    if (from == nullptr || to == nullptr) return ERR_INVALID_ARG;
    // Windows refuses to replace a read-only file, Wine replaces it: looked at first, so both keep
    // it, with the code of Windows' own refusal.
    DWORD attributes = GetFileAttributesA(to);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        KeepSystemError(systemError, ERROR_ACCESS_DENIED);
        return ERR_MOVE_FAILED;
    }
    if (!MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) {
        KeepSystemError(systemError, GetLastError());
        return ERR_MOVE_FAILED;
    }
    return 0;
}

FolderStep MakeOneFolder(const char* path, uint32_t* systemError)
{
    if (IsFolder(path) || CreateDirectoryA(path, nullptr)) return FOLDER_MADE;
    DWORD error = GetLastError();
    KeepSystemError(systemError, error);
    return error == ERROR_PATH_NOT_FOUND ? FOLDER_PARENT_MISSING : FOLDER_REFUSED;
}

bool IsFolder(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int32_t QueryDiskSpace(const char* folder, DiskSpace* space, uint32_t* systemError)
{
    ULARGE_INTEGER callerFree;
    if (!GetDiskFreeSpaceExA(folder, &callerFree, nullptr, nullptr)) {
        KeepSystemError(systemError, GetLastError());
        return ERR_DISK_SPACE_FAILED;
    }
    space->freeBytes = callerFree.QuadPart;
    // The disk is told by the root of its volume ("C:\\", a mount point's folder); where even that
    // cannot be read, every such folder counts as one disk, which errs on the side of too little
    // room. (The volume's serial number would need GetVolumeInformationA, which Wine answers for
    // its drive of the host's root with a complaint on standard error.)
    char root[MAX_PATH + 1];
    if (!GetVolumePathNameA(folder, root, sizeof root)) root[0] = '\0';
    uint64_t disk = 14695981039346656037ULL;  // FNV-1a over the root's letters, case folded
    for (const char* c = root; *c != '\0'; ++c) {
        unsigned char letter = (unsigned char)(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
        disk = (disk ^ letter) * 1099511628211ULL;
    }
    space->disk = disk;
    return 0;
}

bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool PathExists(const char* path)
{
    return path != nullptr && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDeviceName(const char* name)
{
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : devices) {
        if (_stricmp(name, device) == 0) return true;
    }
    return strlen(name) == 4 && (_strnicmp(name, "COM", 3) == 0 || _strnicmp(name, "LPT", 3) == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

int32_t FlushStream(FILE* stream, uint32_t* systemError)
{
    if (stream == nullptr) return ERR_INVALID_ARG;
    if (fflush(stream) == 0 && ferror(stream) == 0) return 0;
    KeepSystemError(systemError, RuntimeFailure());
    return ERR_FILE_WRITE_FAILED;
}

int32_t OpenFileForReading(const char* path, FILE** stream, uint32_t* systemError)
{
    return OpenForReading(path, false, stream, systemError);
}

int32_t OpenTextFileForReading(const char* path, FILE** stream, uint32_t* systemError)
{
    return OpenForReading(path, true, stream, systemError);
}

bool SizeOfFileBeingRead(FILE* stream, uint64_t* bytes)
{
    if (stream == nullptr || bytes == nullptr) return false;
    HANDLE handle = (HANDLE)_get_osfhandle(_fileno(stream));
    LARGE_INTEGER size;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size))
        return false;
    *bytes = (uint64_t)size.QuadPart;
    return true;
}

int32_t ReadFromFile(FILE* stream, void* into, size_t capacity, size_t* got, uint32_t* systemError)
{
    if (stream == nullptr || into == nullptr || got == nullptr) return ERR_INVALID_ARG;
    _doserrno = 0;
    *got = fread(into, 1, capacity, stream);
    if (*got == capacity || ferror(stream) == 0) return 0;
    KeepSystemError(systemError, RuntimeFailure());
    return ERR_FILE_READ_FAILED;
}

int32_t MakeNewFolder(const char* path, uint32_t* systemError)
{
    if (path == nullptr) return ERR_INVALID_ARG;
    if (CreateDirectoryA(path, nullptr)) return 0;
    DWORD error = GetLastError();
    KeepSystemError(systemError, error);
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? ERR_ALREADY_EXISTS : ERR_FOLDER_FAILED;
}

int32_t RemoveEmptyFolder(const char* path, uint32_t* systemError)
{
    if (path == nullptr) return ERR_INVALID_ARG;
    if (RemoveDirectoryA(path)) return 0;
    KeepSystemError(systemError, GetLastError());
    return ERR_FOLDER_FAILED;
}

int32_t ListFolder(const char* path, void (*each)(void* context, const char* name, bool isFolder), void* context,
                   uint32_t* systemError)
{
    if (path == nullptr || each == nullptr) return ERR_INVALID_ARG;
    char pattern[FILE_PATH_CAPACITY];
    if (FormatBounded(pattern, sizeof pattern, "%s\\*", path) != 0) {
        KeepSystemError(systemError, ERROR_FILENAME_EXCED_RANGE);
        return ERR_OPEN_FAILED;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        KeepSystemError(systemError, GetLastError());
        return ERR_OPEN_FAILED;
    }
    do {
        const char* name = found.cFileName;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        // A junction or a folder's symbolic link is a reparse point: not walked into.
        DWORD attributes = found.dwFileAttributes;
        bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        each(context, name, isFolder);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return 0;
}
