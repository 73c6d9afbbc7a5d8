// On Windows the C runtime's text mode already stores "\n" as CR LF.
#include "text_file.h"

FILE* OpenCrLfTextFile(const char* path)
{
    return fopen(path, "w");
}
