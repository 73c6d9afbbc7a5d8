// On Windows the C runtime's text mode already stores "\n" as CR LF.
#include "text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

FILE* OpenCrLfTextFile(const char* path)
{
    return fopen(path, "w");
}

FILE* CreateNewCrLfTextFile(const char* path)
{
    int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    FILE* stream = _fdopen(fd, "w");
    if (stream != nullptr) return stream;
    _close(fd);
    remove(path);
    errno = ENOMEM;  // not EEXIST: the name was free
    return nullptr;
}
