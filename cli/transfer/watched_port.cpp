// WatchedDumpPort: the line's port with the stop request and the header's bytes.
#include "watched_port.h"

#include <string.h>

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
static bool WatchedWriteByte(void* context, unsigned char byte, uint32_t* written, uint32_t* error)
{
    WatchedPort* watched = Watched(context);
    if (Stopped(watched)) {
        *written = 0;
        *error = 0;
        return false;
    }
    bool sent = watched->inner.writeByte(watched->inner.context, byte, written, error);
    if (sent && *written == 1) ++watched->commandsSent;
    return sent;
}

// The line's read, entered only once input is there, so a stop request does not wait out its bound.
static bool WatchedRead(void* context, unsigned char* into, uint32_t wanted, uint32_t* delivered, uint32_t* error)
{
    WatchedPort* watched = Watched(context);
    *delivered = 0;
    bool read = true;
    if (!Stopped(watched)) {
        LineInput input = AwaitLineInput(watched->line, SERIAL_READ_BOUND_MS, *watched->stop);
        if (input == LINE_INPUT_STOPPED) watched->stopSeen = true;
        else if (input == LINE_INPUT_READY) read = watched->inner.read(watched->inner.context, into, wanted, delivered, error);
        if (!read) watched->readError = *error;
    }
    if (!watched->headerRead) {
        watched->headerRead = true;
        watched->headerBytes = *delivered;
        memcpy(watched->header, into, *delivered < 3 ? *delivered : 3);
    }
    return read;
}

static void WatchedPurgeInput(void* context)
{
    WatchedPort* watched = Watched(context);
    watched->inner.purgeInput(watched->inner.context);
}

static void WatchedWait(void* context, uint32_t milliseconds)
{
    WatchedPort* watched = Watched(context);
    if (!Stopped(watched)) watched->inner.wait(watched->inner.context, milliseconds);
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
    watched->commandsSent = 0;
    watched->readError = 0;
    watched->headerRead = false;
    watched->headerBytes = 0;
    memset(watched->header, 0, sizeof watched->header);
}

DumpPort WatchedDumpPort(WatchedPort* watched)
{
    DumpPort port = {watched,           WatchedWriteByte, WatchedRead, WatchedPurgeInput, WatchedWait,
                     WatchedMilliseconds, WatchedIdle,    WatchedProgress};
    return port;
}

NoDataReason WhyNoData(const WatchedPort& watched)
{
    if (watched.headerBytes == 0) return NO_ANSWER;
    if (watched.headerBytes < 3) return SHORT_HEADER;
    return EMPTY_MEMORY;
}
