// Waiting on a condition in the tests: looked at again and again, with a bound generous enough for
// a busy machine, never a sleep that stands for "long enough".
#ifndef ZELKORVA_TEST_WAIT_H
#define ZELKORVA_TEST_WAIT_H

#include <stdint.h>

#include <functional>

// The bound for a condition that a healthy run meets in seconds.
const int64_t WAIT_BOUND_MS = 60000;

// Looks at the condition every 20 ms until it holds; false if it did not within boundMs.
bool WaitFor(const std::function<bool()>& condition, int64_t boundMs = WAIT_BOUND_MS);

#endif
