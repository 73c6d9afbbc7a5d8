// WatchedDumpPort: the line's port with the stop request and the count of the command bytes.
#include "watched_port.h"

#include <string.h>

#include <chrono>
#include <thread>

#include "../../common/result_codes.h"
#include "line_watch.h"

static WatchedPort* Watched(void* context)
{
    return (WatchedPort*)context;
}

static bool Stopped(WatchedPort* watched)
{
    if (*watched->stop) watched->stopSeen = true;
    return watched->stopSeen || watched->halted;
}

// A command byte after the stop request would start a transfer no one reads.
static int32_t WatchedWriteByte(void* context, unsigned char byte, uint32_t* written, uint32_t* systemError)
{
    WatchedPort* watched = Watched(context);
    if (Stopped(watched)) {
        *written = 0;
        *systemError = 0;
        return ERR_WRITE_FAILED;
    }
    int32_t result = watched->inner.writeByte(watched->inner.context, byte, written, systemError);
    if (result == 0 && *written == 1) ++watched->commandsSent;
    return result;
}

// A line paced at its baud rate brings a few bytes at a time, and reading each lot as it comes
// would wake the thread a thousand times a second: after a read that brought fewer than
// TRICKLE_BYTES (a line that is not flooding in), the next one lets the bytes gather for
// GATHER_MS first: 230 bytes at 115200 baud, in less time than the exchange's progress reports
// come apart.
enum { TRICKLE_BYTES = 1024, GATHER_MS = 20 };

// A one-byte read with nothing read ahead, the line's input being there: every byte the line has
// received comes at once, and those after the first stay for the next steps. When nothing comes
// (the other end hung up, say), the line's own read, with its bounds, tells what happened.
static int32_t ReadAhead(WatchedPort* watched, unsigned char* into, uint32_t* delivered, uint32_t* systemError)
{
    if (watched->aheadEnd < TRICKLE_BYTES && watched->aheadEnd > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(GATHER_MS));
    uint32_t got = ReadLineInput(watched->line, watched->ahead, sizeof watched->ahead);
    watched->aheadStart = 0;
    watched->aheadEnd = got;
    if (got == 0) return watched->inner.read(watched->inner.context, into, 1, delivered, systemError);
    into[0] = watched->ahead[0];
    *delivered = 1;
    watched->aheadStart = 1;
    return 0;
}

// The line's read, entered only once input is there, so a stop request does not wait out its bound.
// Only the data loop's one-byte steps read ahead: the longer read before them, the header's, finds
// nothing read ahead and goes to the line as it is.
static int32_t WatchedRead(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered,
                           uint32_t* systemError)
{
    WatchedPort* watched = Watched(context);
    *delivered = 0;
    if (Stopped(watched)) return 0;  // nothing more: the exchange ends short with what arrived
    if (watched->aheadStart < watched->aheadEnd) {
        uint32_t left = watched->aheadEnd - watched->aheadStart;
        uint32_t taken = wanted < left ? wanted : left;
        memcpy(into, watched->ahead + watched->aheadStart, taken);
        watched->aheadStart += taken;
        *delivered = taken;
        return 0;
    }
    LineInput input = AwaitLineInput(watched->line, SERIAL_READ_BOUND_MS, *watched->stop);
    if (input == LINE_INPUT_STOPPED) watched->stopSeen = true;
    if (input != LINE_INPUT_READY) return 0;
    if (wanted == 1) return ReadAhead(watched, into, delivered, systemError);
    return watched->inner.read(watched->inner.context, into, wanted, delivered, systemError);
}

static void WatchedPurgeInput(void* context)
{
    WatchedPort* watched = Watched(context);
    watched->inner.purgeInput(watched->inner.context);
}

// The exchange waits only in the wake-up pause, after the wake-up byte: what arrived in each of
// its slices is looked at when the slice ends (the line keeps the bytes until they are read).
static void WatchedWait(void* context, uint32_t milliseconds)
{
    WatchedPort* watched = Watched(context);
    if (Stopped(watched)) return;
    watched->inner.wait(watched->inner.context, milliseconds);
    if (DiscardLineInput(watched->line) > 0) {
        watched->sentDuringPause = true;
        watched->halted = true;
    }
}

static uint32_t WatchedMilliseconds(void* context)
{
    WatchedPort* watched = Watched(context);
    return watched->inner.milliseconds(watched->inner.context);
}

static void WatchedIdle(void* context)
{
    WatchedPort* watched = Watched(context);
    watched->inner.idle(watched->inner.context);
}

static void WatchedProgress(void* context, uint32_t done, uint32_t total)
{
    WatchedPort* watched = Watched(context);
    watched->inner.progress(watched->inner.context, done, total);
}

void WatchLine(WatchedPort* watched, SerialLine* line, const std::atomic<bool>* stop)
{
    watched->inner = SerialLineDumpPort(line);
    watched->line = line;
    watched->stop = stop;
    watched->stopSeen = false;
    watched->halted = false;
    watched->sentDuringPause = false;
    watched->commandsSent = 0;
    watched->aheadStart = 0;
    watched->aheadEnd = 0;
}

DumpPort WatchedDumpPort(WatchedPort* watched)
{
    DumpPort port = {watched,           WatchedWriteByte, WatchedRead, WatchedPurgeInput, WatchedWait,
                     WatchedMilliseconds, WatchedIdle,    WatchedProgress};
    return port;
}
