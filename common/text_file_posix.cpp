// On POSIX systems a cookie stream in front of the file turns each "\n" into CR LF.
#include "text_file.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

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

}  // namespace

FILE* OpenCrLfTextFile(const char* path)
{
    FILE* file = fopen(path, "wb");
    if (file == nullptr) return nullptr;
    CrLfFile* crlf = (CrLfFile*)malloc(sizeof(CrLfFile));
    if (crlf == nullptr) {
        fclose(file);
        return nullptr;
    }
    crlf->file = file;
    cookie_io_functions_t functions;
    memset(&functions, 0, sizeof functions);
    functions.write = WriteCrLf;
    functions.close = CloseCrLf;
    FILE* stream = fopencookie(crlf, "w", functions);
    if (stream == nullptr) {
        fclose(file);
        free(crlf);
    }
    return stream;
}
