// Output files over the C runtime, which sets errno on POSIX systems and on Windows alike.
#include "output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#endif

#include "../common/move_file.h"

#ifndef O_BINARY
#define O_BINARY 0  // POSIX systems do not tell text from binary files
#endif
#ifndef PATH_MAX
#define PATH_MAX 4096
#endif

namespace {

// "<path>.<n>.tmp" with the lowest free n up to 99, as the dataset files take theirs.
const int TEMPORARY_NAME_TRIES = 99;
const size_t LONGEST_TEMPORARY_SUFFIX = sizeof ".99.tmp" - 1;

int MakeDirectory(const char* path)
{
#ifdef _WIN32
    return _mkdir(path);
#else
    return mkdir(path, 0777);
#endif
}

}  // namespace

std::string ReasonText(int error)
{
    if (error == 0) return "the system gave no reason";
    return strerror(error);
}

bool PathFitsTheSystem(const std::string& path)
{
    // PATH_MAX counts the terminating zero.
    if (path.size() + LONGEST_TEMPORARY_SUFFIX < (size_t)PATH_MAX) return true;
    errno = ENAMETOOLONG;
    return false;
}

bool PathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool MakeOutputFolder(const std::string& path)
{
    if (!PathFitsTheSystem(path)) return false;
    // MinGW's stat takes a folder's name with a separator at its end ("out\\"), as msvcrt's does not.
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    return MakeDirectory(path.c_str()) == 0;
}

bool StartOutputFile(const std::string& path, OutputFile* file)
{
    file->path = path;
    file->stream = nullptr;
    if (!PathFitsTheSystem(path)) return false;
    for (int n = 1; n <= TEMPORARY_NAME_TRIES; ++n) {
        file->temporary = path + "." + std::to_string(n) + ".tmp";
        // Made only where no file is, so nothing of anyone else's is emptied or later removed.
        int fd = open(file->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        file->stream = fdopen(fd, "wb");
        if (file->stream != nullptr) return true;
        int error = errno;
        close(fd);
        remove(file->temporary.c_str());
        errno = error;
        return false;
    }
    return false;  // errno is EEXIST
}

bool FinishOutputFile(OutputFile* file)
{
    // A failed write leaves its errno; nothing has run since that would set another.
    bool written = ferror(file->stream) == 0;
    int error = errno;
    if (fclose(file->stream) != 0 && written) {
        written = false;
        error = errno;
    }
    file->stream = nullptr;
    if (written) {
        errno = 0;
        if (MoveFileOver(file->temporary.c_str(), file->path.c_str())) return true;
        error = errno;
    }
    remove(file->temporary.c_str());
    errno = error;
    return false;
}
