// The serial line on POSIX systems: termios set-up, and reads bounded like the Windows port's
// time-outs (a total bound for the first byte, a limit on the gap between bytes).
#include "serial_line_posix.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "../common/result_codes.h"
#include "../common/steady_clock.h"
#include "serial_line_hooks.h"
#include "serial_line_posix_seam.h"

int (*ApplyLineSettings)(int fd, int actions, const struct termios* settings) = tcsetattr;

// An open line's descriptor, and its settings as the open found them.
struct SerialLineSystem {
    int fd;
    bool restoreOnClose;  // set once savedLine is read: the close puts it back
    termios savedLine;
};

SerialLine ClosedSerialLine()
{
    SerialLine line;
    line.system = nullptr;
    line.hooks = {nullptr, nullptr, nullptr};
    return line;
}

int SerialLineDescriptor(const SerialLine* line)
{
    return line->system != nullptr ? line->system->fd : -1;
}

static SerialOpenFailure WhyNotOpened(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV: return SERIAL_NO_SUCH_PORT;
    case EBUSY:
    case EWOULDBLOCK: return SERIAL_BUSY;
    case EACCES:
    case EPERM: return SERIAL_PERMISSION_DENIED;
    default: return SERIAL_OTHER;
    }
}

// Closes the line after a failed set-up step and reports the step's failure.
static int32_t FailAfterOpen(SerialLine* line, int32_t result, SerialOpenFailure why, SerialOpenFailure* failure,
                             uint32_t* systemError)
{
    *systemError = (uint32_t)errno;
    *failure = why;
    CloseSerialLine(line);
    return result;
}

// Raw 115200 8N1, no flow control; a read returns at once with what has arrived, and Read bounds
// its waits itself.
static void SetLineState(termios* state)
{
    cfmakeraw(state);
    cfsetispeed(state, B115200);
    cfsetospeed(state, B115200);
    state->c_cflag &= ~(tcflag_t)(CSTOPB | PARENB | PARODD | CRTSCTS | CSIZE);
    state->c_cflag |= CS8 | CLOCAL | CREAD;
    state->c_iflag &= ~(tcflag_t)(IXON | IXOFF | IXANY);
    state->c_cc[VMIN] = 0;
    state->c_cc[VTIME] = 0;
}

int32_t OpenSerialLine(SerialLine* line, const char* name, SerialOpenFailure* failure, uint32_t* systemError)
{
    if (line == nullptr || name == nullptr || failure == nullptr || systemError == nullptr) return ERR_INVALID_ARG;
    *failure = SERIAL_OPENED;
    *systemError = 0;
    SerialLineSystem* system = (SerialLineSystem*)malloc(sizeof *system);
    if (system == nullptr) {
        *systemError = (uint32_t)ENOMEM;
        *failure = SERIAL_OTHER;
        return ERR_OPEN_FAILED;
    }
    system->restoreOnClose = false;
    // Without O_NONBLOCK the open of a serial line can wait for its carrier signal for ever.
    system->fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (system->fd < 0) {
        *systemError = (uint32_t)errno;
        *failure = WhyNotOpened(errno);
        free(system);
        return ERR_OPEN_FAILED;
    }
    line->system = system;
    // Exclusive, as on Windows: a port another program holds is busy (EWOULDBLOCK).
    if (flock(system->fd, LOCK_EX | LOCK_NB) != 0)
        return FailAfterOpen(line, ERR_OPEN_FAILED, WhyNotOpened(errno), failure, systemError);
    int flags = fcntl(system->fd, F_GETFL);
    if (flags < 0 || fcntl(system->fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return FailAfterOpen(line, ERR_GET_COMM, SERIAL_OTHER, failure, systemError);
    termios state;
    if (tcgetattr(system->fd, &state) != 0)
        return FailAfterOpen(line, ERR_GET_COMM, errno == ENOTTY ? SERIAL_NOT_A_PORT : SERIAL_OTHER, failure,
                             systemError);
    // As serial terminals do: the next program finds the line as it was before.
    system->savedLine = state;
    system->restoreOnClose = true;
    // flock binds only the programs that take it too; in exclusive mode the kernel refuses every
    // other open of the line (a plain cat would take the logger's bytes). Taken only once the
    // flock is ours, so a failed open never releases another program's hold, and after tcgetattr,
    // so a file that is no terminal is still told apart by ENOTTY.
    if (ioctl(system->fd, TIOCEXCL) != 0) return FailAfterOpen(line, ERR_SET_COMM, SERIAL_OTHER, failure, systemError);
    SetLineState(&state);
    if (ApplyLineSettings(system->fd, TCSANOW, &state) != 0)
        return FailAfterOpen(line, ERR_SET_COMM, SERIAL_OTHER, failure, systemError);
    return 0;
}

int32_t CloseSerialLine(SerialLine* line)
{
    if (line == nullptr || line->system == nullptr) return 0;
    SerialLineSystem* system = line->system;
    if (system->restoreOnClose) {
        // Put back before the exclusive mode goes, so no other program sees our settings. At once
        // rather than after draining: only command bytes were written, long sent by now, and a
        // drain could wait on a line whose other end stopped reading.
        tcsetattr(system->fd, TCSANOW, &system->savedLine);
        // The exclusive mode belongs to the terminal, not to this descriptor: it outlives the
        // close while another process holds the line (a pty's master), and the next open would
        // then fail as busy.
        ioctl(system->fd, TIOCNXCL);
    }
    int closed = close(system->fd);
    free(system);
    line->system = nullptr;
    return closed == 0 ? 0 : ERR_CLOSE_FAILED;
}

static int FdOf(void* context)
{
    return SerialLineDescriptor((SerialLine*)context);
}

static bool LineWriteByte(void* context, unsigned char byte, uint32_t* written, uint32_t* error)
{
    ssize_t n = write(FdOf(context), &byte, 1);
    if (n < 0) {
        *error = (uint32_t)errno;
        return false;
    }
    *written = (uint32_t)n;
    return true;
}

static bool LineRead(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* error)
{
    int fd = FdOf(context);
    *delivered = 0;
    int64_t deadline = SteadyMs() + SERIAL_READ_BOUND_MS;
    while (*delivered < wanted) {
        int64_t left = deadline - SteadyMs();
        if (left <= 0) return true;
        int64_t gap = SERIAL_BYTE_GAP_MS;
        int timeout = (int)(*delivered == 0 || left < gap ? left : gap);
        pollfd waitFor = {fd, POLLIN, 0};
        int ready = poll(&waitFor, 1, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            *error = (uint32_t)errno;
            return false;
        }
        if (ready == 0) return true;  // the gap or the bound ran out
        ssize_t n = read(fd, into + *delivered, wanted - *delivered);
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

static void LinePurgeInput(void* context)
{
    tcflush(FdOf(context), TCIFLUSH);
}

// nanosleep, restarted where a signal cut it short.
static void SleepAtLeast(uint32_t milliseconds)
{
    timespec left = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

void (*PauseSleep)(uint32_t milliseconds) = SleepAtLeast;

static void LineWait(void*, uint32_t milliseconds)
{
    PauseSleep(milliseconds);
}

static uint32_t LineMilliseconds(void*)
{
    return (uint32_t)SteadyMs();
}

DumpPort SerialLineDumpPort(SerialLine* line)
{
    DumpPort port = {line, LineWriteByte, LineRead, LinePurgeInput, LineWait, LineMilliseconds, RunLineIdleHook,
                     RunLineProgressHook};
    return port;
}
