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

// Closes the line after a failed set-up step and gives the step's record, with the errno of the
// call that failed, taken before the close.
static Failure FailAfterOpen(SerialLine* line, const char* step, int32_t code)
{
    Failure failure = FailureOf(step, code, (uint32_t)errno);
    CloseSerialLine(line);
    return failure;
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

Failure OpenSerialLine(SerialLine* line, const char* name)
{
    if (line == nullptr || name == nullptr) return FailureOf("check", ERR_INVALID_ARG, 0);
    SerialLineSystem* system = (SerialLineSystem*)malloc(sizeof *system);
    if (system == nullptr) return FailureOf("open", ERR_OPEN_FAILED, (uint32_t)ENOMEM);
    system->restoreOnClose = false;
    // Without O_NONBLOCK the open of a serial line can wait for its carrier signal for ever.
    system->fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (system->fd < 0) {
        Failure failure = FailureOf("open", ERR_OPEN_FAILED, (uint32_t)errno);
        free(system);
        return failure;
    }
    line->system = system;
    // Exclusive, as on Windows: a port another program holds is busy (EWOULDBLOCK).
    if (flock(system->fd, LOCK_EX | LOCK_NB) != 0) return FailAfterOpen(line, "open", ERR_OPEN_FAILED);
    int flags = fcntl(system->fd, F_GETFL);
    if (flags < 0 || fcntl(system->fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return FailAfterOpen(line, "get line", ERR_GET_COMM);
    termios state;
    // A file that is no terminal refuses with ENOTTY.
    if (tcgetattr(system->fd, &state) != 0) return FailAfterOpen(line, "get line", ERR_GET_COMM);
    // As serial terminals do: the next program finds the line as it was before.
    system->savedLine = state;
    system->restoreOnClose = true;
    // flock binds only the programs that take it too; in exclusive mode the kernel refuses every
    // other open of the line (a plain cat would take the logger's bytes). Taken only once the
    // flock is ours, so a failed open never releases another program's hold, and after tcgetattr,
    // so a file that is no terminal is still told apart by ENOTTY.
    if (ioctl(system->fd, TIOCEXCL) != 0) return FailAfterOpen(line, "set line", ERR_SET_COMM);
    SetLineState(&state);
    if (ApplyLineSettings(system->fd, TCSANOW, &state) != 0) return FailAfterOpen(line, "set line", ERR_SET_COMM);
    return NoFailure();
}

Failure CloseSerialLine(SerialLine* line)
{
    if (line == nullptr || line->system == nullptr) return NoFailure();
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
    Failure closed = NoFailure();
    if (close(system->fd) != 0) closed = FailureOf("close", ERR_CLOSE_FAILED, (uint32_t)errno);
    free(system);
    line->system = nullptr;
    return closed;
}

static int FdOf(void* context)
{
    return SerialLineDescriptor((SerialLine*)context);
}

static int32_t LineWriteByte(void* context, unsigned char byte, uint32_t* written, uint32_t* systemError)
{
    ssize_t n = write(FdOf(context), &byte, 1);
    if (n < 0) {
        *systemError = (uint32_t)errno;
        return ERR_WRITE_FAILED;
    }
    *written = (uint32_t)n;
    return 0;
}

static int32_t LineRead(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* systemError)
{
    int fd = FdOf(context);
    *delivered = 0;
    int64_t deadline = SteadyMs() + SERIAL_READ_BOUND_MS;
    while (*delivered < wanted) {
        int64_t left = deadline - SteadyMs();
        if (left <= 0) return 0;
        int64_t gap = SERIAL_BYTE_GAP_MS;
        int timeout = (int)(*delivered == 0 || left < gap ? left : gap);
        pollfd waitFor = {fd, POLLIN, 0};
        int ready = poll(&waitFor, 1, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            *systemError = (uint32_t)errno;
            return ERR_READ_FAILED;
        }
        if (ready == 0) return 0;  // the gap or the bound ran out
        ssize_t n = read(fd, into + *delivered, wanted - *delivered);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            // The other end hung up.
            *systemError = n < 0 ? (uint32_t)errno : (uint32_t)EIO;
            return ERR_READ_FAILED;
        }
        *delivered += (uint32_t)n;
    }
    return 0;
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
