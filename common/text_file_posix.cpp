// On POSIX systems a cookie stream in front of the file turns each "\n" into CR LF.
#include "text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "crlf_stream.h"

bool WriteCrLf(CrLfFile* crlf, const char* bytes, size_t count)
{
    FILE* file = crlf->file;
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n') continue;
        if (fwrite(bytes + start, 1, i - start, file) != i - start || fwrite("\r\n", 1, 2, file) != 2) return false;
        start = i + 1;
    }
    return fwrite(bytes + start, 1, count - start, file) == count - start;
}

int CloseCrLf(CrLfFile* crlf)
{
    int result = fclose(crlf->file);
    free(crlf);
    return result;
}

namespace {

// The stream over a file just opened; null when it cannot be had, and then the file made at
// createdPath (when not null) is removed again.
FILE* CrLfStreamOver(int fd, const char* createdPath)
{
    FILE* file = fdopen(fd, "wb");
    CrLfFile* crlf = file != nullptr ? (CrLfFile*)malloc(sizeof(CrLfFile)) : nullptr;
    FILE* stream = nullptr;
    if (crlf != nullptr) {
        crlf->file = file;
        stream = OpenCrLfCookieStream(crlf);
    }
    if (stream != nullptr) return stream;
    free(crlf);
    if (file != nullptr) fclose(file);
    else close(fd);
    if (createdPath != nullptr) unlink(createdPath);
    errno = ENOMEM;  // not EEXIST: the name was free
    return nullptr;
}

}  // namespace

FILE* OpenCrLfTextFile(const char* path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return CrLfStreamOver(fd, nullptr);
}

FILE* CreateNewCrLfTextFile(const char* path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return CrLfStreamOver(fd, path);
}
