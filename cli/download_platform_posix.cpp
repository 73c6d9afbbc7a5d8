// The download's platform on POSIX systems: open with O_EXCL, fsync, mkdir and TIOCGWINSZ.
#include "download_platform.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Nothing is kept between calls, and *error is written only on failure, so it has meaning only
// after a null or false result.
FILE* CreateNewFile(const char* path, uint32_t* error, bool* exists)
{
    *exists = false;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = (uint32_t)errno;
        *exists = errno == EEXIST;
        return nullptr;
    }
    FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        *error = (uint32_t)errno;
        // errno is saved first because close and unlink may change it.
        close(fd);
        unlink(path);
    }
    return stream;
}

bool SyncToDisk(FILE* stream)
{
    // fsync sees only what has left the stream's own buffer, so fflush comes first.
    return fflush(stream) == 0 && fsync(fileno(stream)) == 0;
}

bool MakeFolderTelling(const char* path, uint32_t* error)
{
    struct stat info;
    // A plain file of this name falls through to mkdir, which fails with EEXIST.
    if (stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return true;
    if (mkdir(path, 0777) == 0) return true;
    *error = (uint32_t)errno;
    return false;
}

bool IsDeviceName(const char*)
{
    return false;
}

int TerminalColumns()
{
    struct winsize size;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 0;
}
