// The file module on POSIX systems: open, mkdir, rename and fsync with errno, and every file
// written through a cookie stream whose write function keeps the errno of a write that fails.
#include "files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "cookie_stream.h"
#include "files_half.h"
#include "format_bounded.h"
#include "result_codes.h"

namespace {

// Bytes handed to one write: a text file's "\n" become CR LF here first.
enum { WRITE_CHUNK = 64 * 1024 };

// errno, as the result model stores it.
uint32_t Errno()
{
    return (uint32_t)errno;
}

// Writes every byte; 0, or the errno of the write that failed (EIO for one that wrote nothing).
int WriteAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t done = write(fd, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) return EIO;
        bytes += done;
        count -= (size_t)done;
    }
    return 0;
}

// The first failure the file's stream has met; 0 while none.
uint32_t StreamFailure(const WrittenFile* file)
{
    const FileCookie* cookie = (const FileCookie*)file->half;
    return cookie != nullptr ? (uint32_t)cookie->writeError : 0;
}

}  // namespace

int WriteToCookie(FileCookie* cookie, const char* bytes, size_t count)
{
    if (cookie->writeError != 0) return cookie->writeError;
    if (!cookie->crlf) {
        cookie->writeError = WriteAll(cookie->fd, bytes, count);
        return cookie->writeError;
    }
    // Each "\n" takes two bytes: a piece of the text fills at most all of the buffer.
    char out[WRITE_CHUNK];
    size_t at = 0;
    while (cookie->writeError == 0 && at < count) {
        size_t used = 0;
        for (; at < count && used + 2 <= sizeof out; ++at) {
            if (bytes[at] == '\n') out[used++] = '\r';
            out[used++] = bytes[at];
        }
        cookie->writeError = WriteAll(cookie->fd, out, used);
    }
    return cookie->writeError;
}

int CloseCookie(FileCookie* cookie)
{
    if (cookie->fd < 0) return 0;
    int result = close(cookie->fd);
    cookie->fd = -1;
    if (result != 0 && errno != EINTR) {
        cookie->closeError = errno;
        return -1;
    }
    return 0;
}

int32_t OpenWriteStream(const char* path, bool createNew, FileKind kind, WrittenFile* file, uint32_t* systemError)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (createNew ? O_EXCL : O_TRUNC), 0666);
    if (fd < 0) {
        KeepSystemError(systemError, Errno());
        return errno == EEXIST ? ERR_ALREADY_EXISTS : ERR_OPEN_FAILED;
    }
    FileCookie* cookie = (FileCookie*)malloc(sizeof(FileCookie));
    FILE* stream = nullptr;
    if (cookie != nullptr) {
        *cookie = {fd, kind == CRLF_TEXT_FILE, 0, 0};
        stream = OpenCookieStream(cookie);
    }
    if (stream == nullptr) {
        KeepSystemError(systemError, ENOMEM);
        free(cookie);
        close(fd);
        if (createNew) unlink(path);
        return ERR_OPEN_FAILED;
    }
    file->stream = stream;
    file->half = cookie;
    return 0;
}

uint32_t SyncStream(WrittenFile* file)
{
    // A failed flush has kept its number in the cookie.
    bool flushed = fflush(file->stream) == 0;
    if (StreamFailure(file) != 0) return StreamFailure(file);
    if (!flushed) return EIO;
    return fsync(((const FileCookie*)file->half)->fd) == 0 ? 0 : Errno();
}

uint32_t CloseStream(WrittenFile* file)
{
    FileCookie* cookie = (FileCookie*)file->half;
    // The last bytes are flushed apart and the flush checked, as on Windows, whose C runtime's
    // fclose hides a failed final flush; fclose then closes the cookie. What failed is kept in
    // the cookie.
    bool flushed = fflush(file->stream) == 0;
    bool closed = fclose(file->stream) == 0;
    file->stream = nullptr;
    file->half = nullptr;
    uint32_t failure = (uint32_t)cookie->writeError;
    if (failure == 0) failure = (uint32_t)cookie->closeError;
    if (failure == 0 && (!flushed || !closed)) failure = EIO;
    free(cookie);
    return failure;
}

int32_t MoveFileOver(const char* from, const char* to, uint32_t* systemError)
{
    if (from == nullptr || to == nullptr) return ERR_INVALID_ARG;
    // rename replaces a read-only file in a writable folder; the file could not have been
    // written, so it is not replaced either (root passes this check, as it could write it).
    if (access(to, W_OK) != 0 && errno != ENOENT) {
        KeepSystemError(systemError, Errno());
        return ERR_MOVE_FAILED;
    }
    if (rename(from, to) != 0) {
        KeepSystemError(systemError, Errno());
        return ERR_MOVE_FAILED;
    }
    return 0;
}

FolderStep MakeOneFolder(const char* path, uint32_t* systemError)
{
    if (mkdir(path, 0777) == 0) return FOLDER_MADE;
    uint32_t error = Errno();
    KeepSystemError(systemError, error);
    if (error == ENOENT) return FOLDER_PARENT_MISSING;
    struct stat info;
    if (error == EEXIST && stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return FOLDER_MADE;
    return FOLDER_REFUSED;
}

bool IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

int32_t QueryDiskSpace(const char* folder, DiskSpace* space, uint32_t* systemError)
{
    struct statvfs room;
    struct stat info;
    if (statvfs(folder, &room) != 0 || stat(folder, &info) != 0) {
        KeepSystemError(systemError, Errno());
        return ERR_DISK_SPACE_FAILED;
    }
    // f_bavail leaves out the blocks kept for root, which an ordinary user's write never gets.
    space->freeBytes = (uint64_t)room.f_bavail * (uint64_t)room.f_frsize;
    space->disk = (uint64_t)info.st_dev;
    return 0;
}

bool IsPathSeparator(char c)
{
    return c == '/';
}

bool PathExists(const char* path)
{
    struct stat info;
    return path != nullptr && stat(path, &info) == 0;
}

bool IsDeviceName(const char*)
{
    return false;
}

int32_t FlushStream(FILE* stream, uint32_t* systemError)
{
    if (stream == nullptr) return ERR_INVALID_ARG;
    if (fflush(stream) == 0 && ferror(stream) == 0) return 0;
    KeepSystemError(systemError, errno != 0 ? Errno() : EIO);
    return ERR_FILE_WRITE_FAILED;
}

// A POSIX system's text is its bytes: both reads open the file alike.
int32_t OpenFileForReading(const char* path, FILE** stream, uint32_t* systemError)
{
    if (path == nullptr || stream == nullptr) return ERR_INVALID_ARG;
    *stream = fopen(path, "rb");
    if (*stream != nullptr) return 0;
    KeepSystemError(systemError, Errno());
    return ERR_OPEN_FAILED;
}

int32_t OpenTextFileForReading(const char* path, FILE** stream, uint32_t* systemError)
{
    return OpenFileForReading(path, stream, systemError);
}

bool SizeOfFileBeingRead(FILE* stream, uint64_t* bytes)
{
    struct stat info;
    if (stream == nullptr || bytes == nullptr || fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    *bytes = (uint64_t)info.st_size;
    return true;
}

int32_t ReadFromFile(FILE* stream, void* into, size_t capacity, size_t* got, uint32_t* systemError)
{
    if (stream == nullptr || into == nullptr || got == nullptr) return ERR_INVALID_ARG;
    errno = 0;
    *got = fread(into, 1, capacity, stream);
    if (*got == capacity || !ferror(stream)) return 0;
    KeepSystemError(systemError, errno != 0 ? Errno() : EIO);
    return ERR_FILE_READ_FAILED;
}

int32_t MakeNewFolder(const char* path, uint32_t* systemError)
{
    if (path == nullptr) return ERR_INVALID_ARG;
    if (mkdir(path, 0777) == 0) return 0;
    KeepSystemError(systemError, Errno());
    return errno == EEXIST ? ERR_ALREADY_EXISTS : ERR_FOLDER_FAILED;
}

int32_t RemoveEmptyFolder(const char* path, uint32_t* systemError)
{
    if (path == nullptr) return ERR_INVALID_ARG;
    if (rmdir(path) == 0) return 0;
    KeepSystemError(systemError, Errno());
    return ERR_FOLDER_FAILED;
}

int32_t ListFolder(const char* path, void (*each)(void* context, const char* name, bool isFolder), void* context,
                   uint32_t* systemError)
{
    if (path == nullptr || each == nullptr) return ERR_INVALID_ARG;
    DIR* folder = opendir(path);
    if (folder == nullptr) {
        KeepSystemError(systemError, Errno());
        return ERR_OPEN_FAILED;
    }
    for (struct dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        bool isFolder = entry->d_type == DT_DIR;
        // Not every file system tells the kind in the entry: then a look that does not follow a link.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isFolder = fstatat(dirfd(folder), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        each(context, name, isFolder);
    }
    closedir(folder);
    return 0;
}
