// The line watched on POSIX systems: poll in slices, and reads that do not wait (the line is set
// up with VMIN and VTIME 0).
#include "line_watch.h"

#include <poll.h>
#include <unistd.h>

#include "../../common/steady_clock.h"
#include "../../link/serial_line_posix.h"

LineInput AwaitLineInput(SerialLine* line, uint32_t boundMs, const std::atomic<bool>& stop)
{
    int fd = SerialLineDescriptor(line);
    int64_t deadline = SteadyMs() + boundMs;
    for (;;) {
        if (stop) return LINE_INPUT_STOPPED;
        int64_t left = deadline - SteadyMs();
        if (left <= 0) return LINE_INPUT_NONE;
        pollfd waitFor = {fd, POLLIN, 0};
        // A hang-up or an error counts as ready too: the read that follows reports it.
        if (poll(&waitFor, 1, (int)(left < (int64_t)STOP_LOOK_MS ? left : (int64_t)STOP_LOOK_MS)) > 0) return LINE_INPUT_READY;
    }
}

uint32_t ReadLineInput(SerialLine* line, unsigned char* into, uint32_t capacity)
{
    ssize_t got = read(SerialLineDescriptor(line), into, capacity);
    return got > 0 ? (uint32_t)got : 0;
}

uint32_t DiscardLineInput(SerialLine* line)
{
    int fd = SerialLineDescriptor(line);
    uint32_t thrown = 0;
    unsigned char chunk[4096];
    for (;;) {
        pollfd look = {fd, POLLIN, 0};
        if (poll(&look, 1, 0) <= 0 || (look.revents & POLLIN) == 0) return thrown;
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) return thrown;
        thrown += (uint32_t)got;
    }
}
