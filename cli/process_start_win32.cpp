// The process's start on Windows: a write past a limit fails by itself there.
#include "process_start.h"

void PrepareProcess()
{
}
