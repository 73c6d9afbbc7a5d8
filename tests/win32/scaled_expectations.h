// What the tests on a scaled display expect: the DPI the test's prefix was given, and a number of
// the 96-DPI layout scaled to it.
#ifndef ZELKORVA_SCALED_EXPECTATIONS_H
#define ZELKORVA_SCALED_EXPECTATIONS_H

// The DPI the test's prefix was given (tests/with_log_pixels.sh); 96 without one.
int ExpectedDpi();

// A number of the 96-DPI layout at dpi, as a real number: the scaled one may round either way.
double At(int value, int dpi);

// Expects actual within a pixel of value scaled from 96 DPI to dpi, and at 96 DPI exactly value;
// a failure says what was measured and points at the caller's line.
void ExpectScaled(long actual, int value, int dpi, const char* what, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE());

#endif
