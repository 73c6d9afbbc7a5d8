// Milliseconds on a steady clock, which no change of the system's time moves: for bounds on
// waits, and for the rate of a transfer.
#ifndef ZELKORVA_STEADY_CLOCK_H
#define ZELKORVA_STEADY_CLOCK_H

#include <stdint.h>

#include <chrono>

inline int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#endif
