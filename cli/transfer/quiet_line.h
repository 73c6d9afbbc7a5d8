// Before the wake-up byte: the line must be quiet, or the logger is still sending an earlier
// transfer whose tail the exchange would read as its header.
#ifndef ZELKORVA_CLI_QUIET_LINE_H
#define ZELKORVA_CLI_QUIET_LINE_H

#include <stdint.h>

#include <atomic>

#include "../../link/serial_line.h"

enum {
    // The line's rate in bytes: 115200 baud, ten bits a byte with its start and stop bits.
    LOGGER_BYTES_PER_SECOND = 11520,
    // How long the logger takes to send a full memory: the length and 16777215 bytes.
    FULL_MEMORY_SECONDS = (3 + 0xFFFFFF) / LOGGER_BYTES_PER_SECOND + 1,
    // A paced logger sends a byte every 87 microseconds; this long without one means it is not
    // sending. Tens of milliseconds, not a few byte times: a busy host or an adapter's buffer can
    // hold bytes back that long.
    LINE_QUIET_MS = 50,
    // A line that has not been quiet this long belongs to a logger still sending.
    STILL_SENDING_BOUND_MS = 3000
};

enum LineQuiet { LINE_QUIET, LINE_STILL_SENDING, LINE_QUIET_STOPPED };

// Throws away what arrives until the line has been quiet for LINE_QUIET_MS; gives up after boundMs
// (STILL_SENDING_BOUND_MS, or as long as a full memory takes for a download told to wait), or when
// stop is set.
LineQuiet WaitForQuietLine(SerialLine* line, const std::atomic<bool>& stop, int64_t boundMs);

#endif
