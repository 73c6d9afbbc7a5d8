// The DPI of the test's prefix and the scaled numbers' bounds.
#include "scaled_expectations.h"

#include <gtest/gtest.h>
#include <stdlib.h>

int ExpectedDpi()
{
    const char* dpi = getenv("ZELKORVA_EXPECTED_DPI");
    return dpi != nullptr ? atoi(dpi) : 96;
}

double At(int value, int dpi)
{
    return value * dpi / 96.0;
}

void ExpectScaled(long actual, int value, int dpi, const char* what, const char* file, int line)
{
    double expected = At(value, dpi);
    double slack = dpi == 96 ? 0 : 1;
    if (actual < expected - slack || actual > expected + slack)
        ADD_FAILURE_AT(file, line) << what << " is " << actual << ", not " << value << " at 96 DPI scaled to " << dpi
                                   << " (" << expected << ")";
}
