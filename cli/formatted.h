// printf-style formatting into a std::string, never cut.
#ifndef ZELKORVA_CLI_FORMATTED_H
#define ZELKORVA_CLI_FORMATTED_H

#include <string>

#include "../common/printf_like.h"

std::string Formatted(const char* format, ...) PRINTF_LIKE(1, 2);

#endif
