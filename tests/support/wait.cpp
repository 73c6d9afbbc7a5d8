// WaitFor on the program's steady clock.
#include "wait.h"

#include <chrono>
#include <thread>

#include "common/steady_clock.h"

// Polls against a deadline, then looks once more, so that a condition met during the last sleep
// still counts.
bool WaitFor(const std::function<bool()>& condition, int64_t boundMs)
{
    for (int64_t end = SteadyMs() + boundMs; SteadyMs() < end;) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}
