// The diagnostics log stream and its one writer.
#include "log_file.h"

#include <stdarg.h>

FILE* LogFile = nullptr;
void (*LogSink)(const char* entry) = nullptr;

void LogWrite(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (LogSink != nullptr) {
        // The entries are a line or two; a longer one is cut, never overrun.
        char entry[512];
        vsnprintf(entry, sizeof entry, format, arguments);
        LogSink(entry);
    } else if (LogFile != nullptr) {
        // The platform's runtime ends the process when a null stream reaches formatted output.
        vfprintf(LogFile, format, arguments);
    }
    va_end(arguments);
}
