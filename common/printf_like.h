// Marks printf-style functions so the compiler checks every format string against its arguments.
#ifndef ZELKORVA_PRINTF_LIKE_H
#define ZELKORVA_PRINTF_LIKE_H

#include <stdio.h>

// MinGW's C++ builds use its own C99 printf, which it names __MINGW_PRINTF_FORMAT.
#ifdef __MINGW_PRINTF_FORMAT
#define PRINTF_LIKE(formatIndex, firstArg) __attribute__((format(__MINGW_PRINTF_FORMAT, formatIndex, firstArg)))
#else
#define PRINTF_LIKE(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#endif

#endif
