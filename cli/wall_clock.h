// The time of day in milliseconds since 1970-01-01 00:00:00 UTC, for what a download records and
// names after its start; waits and rates take the steady clock (common/steady_clock.h) instead.
#ifndef ZELKORVA_CLI_WALL_CLOCK_H
#define ZELKORVA_CLI_WALL_CLOCK_H

#include <stdint.h>

#include <chrono>

inline int64_t WallClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

#endif
