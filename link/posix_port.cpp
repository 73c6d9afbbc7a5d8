// The POSIX serial port: termios set-up, and reads bounded like the Windows port's time-outs
// (a total bound for the first byte, a 500 ms limit between bytes).
#include "posix_port.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "../common/result_codes.h"

int32_t OpenPosixPort(PosixPort* port, const char* path, uint32_t* error)
{
    port->restoreOnClose = false;
    // Without O_NONBLOCK the open of a serial line can wait for its carrier signal for ever.
    port->fd = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (port->fd < 0) {
        *error = (uint32_t)errno;
        return ERR_OPEN_FAILED;
    }
    // Exclusive, as on Windows: a port another program holds is busy (EWOULDBLOCK).
    if (flock(port->fd, LOCK_EX | LOCK_NB) != 0) {
        *error = (uint32_t)errno;
        ClosePosixPort(port);
        return ERR_OPEN_FAILED;
    }
    int flags = fcntl(port->fd, F_GETFL);
    if (flags < 0 || fcntl(port->fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *error = (uint32_t)errno;
        ClosePosixPort(port);
        return ERR_GET_COMM;
    }
    termios line;
    if (tcgetattr(port->fd, &line) != 0) {
        *error = (uint32_t)errno;
        ClosePosixPort(port);
        return ERR_GET_COMM;
    }
    // As serial terminals do: the next program finds the line as it was before.
    port->savedLine = line;
    port->restoreOnClose = true;
    // flock binds only the programs that take it too; in exclusive mode the kernel refuses every
    // other open of the line (a plain cat would take the logger's bytes). Taken only once the
    // flock is ours, so a failed open never releases another program's hold, and after tcgetattr,
    // so a file that is no terminal is still told apart by ENOTTY.
    if (ioctl(port->fd, TIOCEXCL) != 0) {
        *error = (uint32_t)errno;
        ClosePosixPort(port);
        return ERR_SET_COMM;
    }
    cfmakeraw(&line);
    cfsetispeed(&line, B115200);
    cfsetospeed(&line, B115200);
    line.c_cflag &= ~(tcflag_t)(CSTOPB | PARENB | CRTSCTS | CSIZE);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~(tcflag_t)(IXON | IXOFF | IXANY);
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (tcsetattr(port->fd, TCSANOW, &line) != 0) {
        *error = (uint32_t)errno;
        ClosePosixPort(port);
        return ERR_SET_COMM;
    }
    return 0;
}

void ClosePosixPort(PosixPort* port)
{
    if (port->fd >= 0) {
        if (port->restoreOnClose) {
            // Put back before the exclusive mode goes, so no other program sees our settings. At
            // once rather than after draining: only command bytes were written, long sent by now,
            // and a drain could wait on a line whose other end stopped reading.
            tcsetattr(port->fd, TCSANOW, &port->savedLine);
            // The exclusive mode belongs to the terminal, not to this descriptor: it outlives the
            // close while another process holds the line (a pty's master), and the next open
            // would then fail as busy.
            ioctl(port->fd, TIOCNXCL);
        }
        close(port->fd);
    }
    port->fd = -1;
    port->restoreOnClose = false;
}

static bool WriteByte(void* context, unsigned char byte, uint32_t* written, uint32_t* error)
{
    PosixPort* port = (PosixPort*)context;
    ssize_t n = write(port->fd, &byte, 1);
    if (n < 0) {
        *error = (uint32_t)errno;
        return false;
    }
    *written = (uint32_t)n;
    return true;
}

static int64_t NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static bool Read(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* error)
{
    PosixPort* port = (PosixPort*)context;
    *delivered = 0;
    int64_t deadline = NowMs() + port->readBoundMs;
    while (*delivered < wanted) {
        int64_t left = deadline - NowMs();
        if (left <= 0) return true;
        int timeout = (int)(*delivered == 0 || left < port->intervalMs ? left : port->intervalMs);
        pollfd waitFor = {port->fd, POLLIN, 0};
        int ready = poll(&waitFor, 1, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            *error = (uint32_t)errno;
            return false;
        }
        if (ready == 0) return true;  // the gap or the bound ran out
        ssize_t n = read(port->fd, into + *delivered, wanted - *delivered);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            // The other end hung up.
            *error = n < 0 ? (uint32_t)errno : (uint32_t)EIO;
            return false;
        }
        *delivered += (uint32_t)n;
    }
    return true;
}

static void PurgeInput(void* context)
{
    tcflush(((PosixPort*)context)->fd, TCIFLUSH);
}

static void Wait(void*, uint32_t milliseconds)
{
    timespec left = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

static uint32_t Milliseconds(void*)
{
    return (uint32_t)NowMs();
}

static void Progress(void* context, uint32_t done, uint32_t total)
{
    PosixPort* port = (PosixPort*)context;
    if (port->progress != nullptr) port->progress(port->owner, done, total);
}

DumpPort PosixDumpPort(PosixPort* port)
{
    DumpPort dumpPort = {port, WriteByte, Read, PurgeInput, Wait, Milliseconds, nullptr, Progress};
    return dumpPort;
}
