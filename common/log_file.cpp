// The diagnostics log stream and its one writer.
#include "log_file.h"

#include <stdarg.h>

FILE* LogFile = nullptr;

void LogWrite(const char* format, ...)
{
    // The platform's runtime ends the process when a null stream reaches formatted output.
    if (LogFile == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    vfprintf(LogFile, format, arguments);
    va_end(arguments);
}
