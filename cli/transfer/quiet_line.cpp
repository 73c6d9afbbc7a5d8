// WaitForQuietLine.
#include "quiet_line.h"

#include <thread>

#include "line_watch.h"
#include "../../common/steady_clock.h"

LineQuiet WaitForQuietLine(SerialLine* line, const std::atomic<bool>& stop, int64_t boundMs)
{
    int64_t start = SteadyMs();
    int64_t lastByte = start;
    for (;;) {
        if (stop) return LINE_QUIET_STOPPED;
        int64_t now = SteadyMs();
        if (DiscardLineInput(line) > 0) lastByte = now;
        if (now - lastByte >= LINE_QUIET_MS) return LINE_QUIET;
        if (now - start >= boundMs) return LINE_STILL_SENDING;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
