// NoFailure and FailureOf.
#include "failure.h"

Failure NoFailure()
{
    return FailureOf("", 0, 0);
}

Failure FailureOf(const char* step, int32_t code, uint32_t systemError)
{
    Failure failure;
    failure.step = step;
    failure.code = code;
    failure.systemError = systemError;
    return failure;
}
