// Before the wake-up byte: the line must be quiet, or the logger is still sending an earlier
// transfer whose tail the exchange would read as its header.
#ifndef ZELKORVA_CLI_QUIET_LINE_H
#define ZELKORVA_CLI_QUIET_LINE_H

#include <atomic>

#include "../../link/serial_line.h"

enum {
    // A paced logger sends a byte every 87 microseconds; this long without one means it is not
    // sending. Tens of milliseconds, not a few byte times: a busy host or an adapter's buffer can
    // hold bytes back that long.
    LINE_QUIET_MS = 50,
    // A line that has not been quiet this long belongs to a logger still sending.
    STILL_SENDING_BOUND_MS = 3000
};

enum LineQuiet { LINE_QUIET, LINE_STILL_SENDING, LINE_QUIET_STOPPED };

// Throws away what arrives until the line has been quiet for LINE_QUIET_MS; gives up after
// STILL_SENDING_BOUND_MS, or when stop is set.
LineQuiet WaitForQuietLine(SerialLine* line, const std::atomic<bool>& stop);

#endif
