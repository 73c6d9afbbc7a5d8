// On POSIX systems a cookie stream in front of the file turns each "\n" into CR LF.
#include "text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

struct CrLfFile {
    FILE* file;
};

ssize_t WriteCrLf(void* cookie, const char* bytes, size_t count)
{
    FILE* file = ((CrLfFile*)cookie)->file;
    size_t start = 0;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != '\n') continue;
        if (fwrite(bytes + start, 1, i - start, file) != i - start || fwrite("\r\n", 1, 2, file) != 2) return -1;
        start = i + 1;
    }
    if (fwrite(bytes + start, 1, count - start, file) != count - start) return -1;
    return (ssize_t)count;
}

int CloseCrLf(void* cookie)
{
    CrLfFile* crlf = (CrLfFile*)cookie;
    int result = fclose(crlf->file);
    free(crlf);
    return result;
}

// The stream over a file just created at path; null, with the file removed, when it cannot be had.
FILE* CrLfStreamOver(int fd, const char* path)
{
    FILE* file = fdopen(fd, "wb");
    CrLfFile* crlf = file != nullptr ? (CrLfFile*)malloc(sizeof(CrLfFile)) : nullptr;
    FILE* stream = nullptr;
    if (crlf != nullptr) {
        crlf->file = file;
        cookie_io_functions_t functions;
        memset(&functions, 0, sizeof functions);
        functions.write = WriteCrLf;
        functions.close = CloseCrLf;
        stream = fopencookie(crlf, "w", functions);
    }
    if (stream != nullptr) return stream;
    free(crlf);
    if (file != nullptr) fclose(file);
    else close(fd);
    unlink(path);
    errno = ENOMEM;  // not EEXIST: the name was free
    return nullptr;
}

}  // namespace

FILE* CreateNewCrLfTextFile(const char* path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    return CrLfStreamOver(fd, path);
}
