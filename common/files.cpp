// The file module's portable part: temporary files beside their target and the road from one to
// the target, folders made with their parents, and the check that a folder takes new files.
#include "files.h"

#include <stdio.h>
#include <string.h>

#include "files_half.h"
#include "format_bounded.h"
#include "result_codes.h"

namespace {

enum { TEMPORARY_NAME_TRIES = 99 };

// The name of the file that CheckFolderTakesFiles makes (as a temporary file beside it) and removes.
const char PROBE_NAME[] = ".zelkorva-write-test";

// The length of the path of the folder above the last name in path, 0 when path names no folder
// above it. A separator at the path's start (the root) stays part of the parent.
size_t ParentLength(const char* path)
{
    size_t end = strlen(path);
    while (end > 0 && IsPathSeparator(path[end - 1])) --end;
    while (end > 0 && !IsPathSeparator(path[end - 1])) --end;
    while (end > 1 && IsPathSeparator(path[end - 1])) --end;
    return end;
}

// CreateNewFile and OpenFileForWriting: the path is kept first, so that a file that opened can
// always be named again.
int32_t OpenToWrite(const char* path, bool createNew, FileKind kind, WrittenFile* file, uint32_t* systemError)
{
    if (path == nullptr || file == nullptr) return ERR_INVALID_ARG;
    file->stream = nullptr;
    file->half = nullptr;
    file->target[0] = '\0';
    if (FormatBounded(file->path, sizeof file->path, "%s", path) != 0) {
        file->path[0] = '\0';
        KeepSystemError(systemError, SYSTEM_ERROR_NAME_TOO_LONG);
        return ERR_OPEN_FAILED;
    }
    int32_t result = OpenWriteStream(path, createNew, kind, file, systemError);
    if (result != 0) file->path[0] = '\0';
    return result;
}

// MakeFolder over a copy of the path that it may cut short for a while to make the parents.
int32_t MakeFolderAndParents(char* folder, uint32_t* systemError)
{
    FolderStep step = MakeOneFolder(folder, systemError);
    if (step == FOLDER_PARENT_MISSING) {
        size_t parent = ParentLength(folder);
        if (parent == 0 || parent >= strlen(folder)) return ERR_FOLDER_FAILED;
        char kept = folder[parent];
        folder[parent] = '\0';
        int32_t made = MakeFolderAndParents(folder, systemError);
        folder[parent] = kept;
        if (made != 0) return made;
        step = MakeOneFolder(folder, systemError);
    }
    return step == FOLDER_MADE ? 0 : ERR_FOLDER_FAILED;
}

}  // namespace

void KeepSystemError(uint32_t* systemError, uint32_t error)
{
    if (systemError != nullptr) *systemError = error;
}

Failure FileFailure(int32_t result, uint32_t systemError)
{
    switch (result) {
    case 0: return NoFailure();
    case ERR_OPEN_FAILED:
    case ERR_ALREADY_EXISTS: return FailureOf("open", result, systemError);
    case ERR_FILE_WRITE_FAILED: return FailureOf("write", result, systemError);
    case ERR_MOVE_FAILED: return FailureOf("move", result, systemError);
    case ERR_FOLDER_FAILED: return FailureOf("make folder", result, systemError);
    case ERR_FILE_READ_FAILED: return FailureOf("read", result, systemError);
    case ERR_DISK_SPACE_FAILED: return FailureOf("disk space", result, systemError);
    default: return FailureOf("check", result, systemError);
    }
}

int32_t CreateNewFile(const char* path, FileKind kind, WrittenFile* file, uint32_t* systemError)
{
    return OpenToWrite(path, true, kind, file, systemError);
}

int32_t OpenFileForWriting(const char* path, FileKind kind, WrittenFile* file, uint32_t* systemError)
{
    return OpenToWrite(path, false, kind, file, systemError);
}

int32_t SyncWrittenFile(WrittenFile* file, uint32_t* systemError)
{
    if (file == nullptr || file->stream == nullptr) return ERR_INVALID_ARG;
    uint32_t failure = SyncStream(file);
    if (failure == 0) return 0;
    KeepSystemError(systemError, failure);
    return ERR_FILE_WRITE_FAILED;
}

int32_t CloseWrittenFile(WrittenFile* file, uint32_t* systemError)
{
    if (file == nullptr) return ERR_INVALID_ARG;
    if (file->stream == nullptr) return 0;
    uint32_t failure = CloseStream(file);
    if (failure == 0) return 0;
    KeepSystemError(systemError, failure);
    return ERR_FILE_WRITE_FAILED;
}

int32_t CreateFileBeside(const char* target, FileKind kind, WrittenFile* file, uint32_t* systemError)
{
    if (target == nullptr || file == nullptr) return ERR_INVALID_ARG;
    char temporary[FILE_PATH_CAPACITY];
    for (int n = 1; n <= TEMPORARY_NAME_TRIES; ++n) {
        if (FormatBounded(temporary, sizeof temporary, "%s.%d.tmp", target, n) != 0) {
            KeepSystemError(systemError, SYSTEM_ERROR_NAME_TOO_LONG);
            return ERR_OPEN_FAILED;
        }
        int32_t result = CreateNewFile(temporary, kind, file, systemError);
        if (result == 0) {
            // Shorter than the temporary name, so it fits.
            FormatBounded(file->target, sizeof file->target, "%s", target);
            return 0;
        }
        if (result != ERR_ALREADY_EXISTS) return result;
    }
    return ERR_ALREADY_EXISTS;
}

int32_t PutFileInPlace(WrittenFile* file, uint32_t* systemError)
{
    if (file == nullptr || file->target[0] == '\0') return ERR_INVALID_ARG;
    int32_t result = CloseWrittenFile(file, systemError);
    if (result == 0) result = MoveFileOver(file->path, file->target, systemError);
    if (result != 0) remove(file->path);
    return result;
}

int32_t MoveOpenFileInPlace(WrittenFile* file, uint32_t* systemError)
{
    if (file == nullptr || file->stream == nullptr || file->target[0] == '\0') return ERR_INVALID_ARG;
    // Whatever the stream holds goes into the file before it takes the target's place.
    fflush(file->stream);
    int32_t result = MoveFileOver(file->path, file->target, systemError);
    if (result != 0) return result;
    memcpy(file->path, file->target, sizeof file->path);
    file->target[0] = '\0';
    return 0;
}

void RemoveWrittenFile(WrittenFile* file)
{
    if (file == nullptr) return;
    CloseWrittenFile(file, nullptr);
    if (file->path[0] != '\0') remove(file->path);
}

int32_t WriteFileBeside(const char* target, FileKind kind, void (*write)(FILE* stream, const void* context),
                        const void* context, uint32_t* systemError)
{
    if (write == nullptr) return ERR_INVALID_ARG;
    WrittenFile file;
    int32_t result = CreateFileBeside(target, kind, &file, systemError);
    if (result != 0) return result;
    write(file.stream, context);
    return PutFileInPlace(&file, systemError);
}

int32_t MakeFolder(const char* path, uint32_t* systemError)
{
    if (path == nullptr) return ERR_INVALID_ARG;
    char folder[FILE_PATH_CAPACITY];
    if (FormatBounded(folder, sizeof folder, "%s", path) != 0) {
        KeepSystemError(systemError, SYSTEM_ERROR_NAME_TOO_LONG);
        return ERR_FOLDER_FAILED;
    }
    return MakeFolderAndParents(folder, systemError);
}

int32_t GetDiskSpace(const char* path, DiskSpace* space, uint32_t* systemError)
{
    if (path == nullptr || space == nullptr) return ERR_INVALID_ARG;
    // Asked of the folder, which every system takes; a file's is the one it is in.
    char folder[FILE_PATH_CAPACITY];
    if (FormatBounded(folder, sizeof folder, "%s", path) != 0) {
        KeepSystemError(systemError, SYSTEM_ERROR_NAME_TOO_LONG);
        return ERR_DISK_SPACE_FAILED;
    }
    if (!IsFolder(folder)) {
        size_t parent = ParentLength(folder);
        if (parent == 0) FormatBounded(folder, sizeof folder, ".");
        else folder[parent] = '\0';
    }
    return QueryDiskSpace(folder, space, systemError);
}

int32_t CheckFolderTakesFiles(const char* folder, uint32_t* systemError)
{
    if (folder == nullptr) return ERR_INVALID_ARG;
    char probe[FILE_PATH_CAPACITY];
    if (FormatBounded(probe, sizeof probe, "%s/%s", folder, PROBE_NAME) != 0) {
        KeepSystemError(systemError, SYSTEM_ERROR_NAME_TOO_LONG);
        return ERR_OPEN_FAILED;
    }
    WrittenFile file;
    int32_t result = CreateFileBeside(probe, BINARY_FILE, &file, systemError);
    if (result == 0) RemoveWrittenFile(&file);
    return result;
}
