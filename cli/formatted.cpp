// Formatted: measured first, then written in full.
#include "formatted.h"

#include <stdio.h>

std::string FormattedList(const char* format, va_list arguments)
{
    va_list again;
    va_copy(again, arguments);
    int length = vsnprintf(nullptr, 0, format, arguments);
    std::string text;
    if (length > 0) {
        text.resize((size_t)length + 1);
        vsnprintf(&text[0], text.size(), format, again);
        text.resize((size_t)length);
    }
    va_end(again);
    return text;
}

std::string Formatted(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormattedList(format, arguments);
    va_end(arguments);
    return text;
}
