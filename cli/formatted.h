// printf-style formatting into a std::string, never cut.
#ifndef ZELKORVA_CLI_FORMATTED_H
#define ZELKORVA_CLI_FORMATTED_H

#include <stdarg.h>

#include <string>

#include "../common/printf_like.h"

std::string Formatted(const char* format, ...) PRINTF_LIKE(1, 2);

// The same over a va_list, for printf-like functions of their own.
std::string FormattedList(const char* format, va_list arguments) PRINTF_LIKE(1, 0);

#endif
