// The command-line tool on POSIX systems: the termios port, isatty and mkdir.
#include "cli_platform.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../common/format_bounded.h"
#include "../common/result_codes.h"
#include "../link/posix_port.h"

static PosixPort Port = {-1, 3000, 500, nullptr, nullptr};

bool OpenCliPort(const char* name, void (*progress)(void*, uint32_t, uint32_t), void* owner, DumpPort* port,
                 char* message, size_t capacity)
{
    uint32_t error = 0;
    int32_t result = OpenPosixPort(&Port, name, &error);
    if (result == 0) {
        Port.owner = owner;
        Port.progress = progress;
        *port = PosixDumpPort(&Port);
        return true;
    }
    const char* reason;
    if (result == ERR_OPEN_FAILED && error == ENOENT) reason = "no such serial port";
    else if (result == ERR_OPEN_FAILED && (error == EWOULDBLOCK || error == EAGAIN || error == EBUSY))
        reason = "the port is busy: another program holds it";
    else if (result == ERR_OPEN_FAILED && error == EACCES) reason = "permission denied";
    else if (result == ERR_GET_COMM && error == ENOTTY) reason = "not a serial port";
    else reason = strerror((int)error);
    FormatBounded(message, capacity, "%s: %s", name, reason);
    return false;
}

void CloseCliPort()
{
    ClosePosixPort(&Port);
}

bool StderrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool MakeFolder(const char* path)
{
    struct stat info;
    if (stat(path, &info) == 0) return S_ISDIR(info.st_mode);
    return mkdir(path, 0777) == 0;
}
