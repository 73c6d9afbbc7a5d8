// Error, SystemReason, FileProblem and FlushStandardOutput.
#include "messages.h"

#include <stdio.h>

#include "../common/files.h"

static bool StandardOutputFailed = false;

int Error(int code, const std::string& message)
{
    fprintf(stderr, "zelkorva-cli: %s\n", message.c_str());
    return code;
}

std::string SystemReason(uint32_t systemError)
{
    char text[512];
    SystemErrorText(systemError, text, sizeof text);
    return text;
}

std::string FileProblem(const std::string& path, const char* what, uint32_t systemError)
{
    return path + ": " + what + ": " + SystemReason(systemError);
}

bool FlushStandardOutput()
{
    uint32_t error = 0;
    if (FlushStream(stdout, &error) == 0) return !StandardOutputFailed;
    if (!StandardOutputFailed)
        fprintf(stderr, "zelkorva-cli: cannot write to standard output: %s\n", SystemReason(error).c_str());
    StandardOutputFailed = true;
    return false;
}
