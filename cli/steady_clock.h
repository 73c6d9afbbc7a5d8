// Milliseconds on a steady clock, for the download's waits and its progress display.
#ifndef ZELKORVA_CLI_STEADY_CLOCK_H
#define ZELKORVA_CLI_STEADY_CLOCK_H

#include <stdint.h>

#include <chrono>

inline int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

#endif
