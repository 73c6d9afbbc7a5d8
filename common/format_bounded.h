// Bounded printf-style formatting into a character buffer, and zero-filling of a block.
#ifndef ZELKORVA_FORMAT_BOUNDED_H
#define ZELKORVA_FORMAT_BOUNDED_H

#include <stddef.h>
#include <stdint.h>

#include "printf_like.h"

// The results of FormatBounded besides 0; they carry the values that Windows gives
// STRSAFE_E_INSUFFICIENT_BUFFER and E_INVALIDARG.
const int32_t FORMAT_INSUFFICIENT_BUFFER = (int32_t)0x8007007AU;
const int32_t FORMAT_INVALID_ARG = (int32_t)0x80070057U;

// Formats into destination, keeping at most capacity - 1 characters and always a terminating zero.
// Returns 0 when the text fits; FORMAT_INSUFFICIENT_BUFFER when it was cut to capacity - 1 characters,
// or, leaving an empty text, when formatting failed otherwise; FORMAT_INVALID_ARG, without touching
// destination, when capacity is 0 or above 2147483647 (or destination or format is null).
int32_t FormatBounded(char* destination, size_t capacity, const char* format, ...) PRINTF_LIKE(3, 4);

// Writes byteCount zero bytes from the start of block and returns block.
void* ZeroBuffer(void* block, size_t byteCount);

#endif
