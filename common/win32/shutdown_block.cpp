// The replaceable shutdown-reason calls.
#include "shutdown_block.h"

// Starts both pointers at the system's own functions; a replacement must keep the same WINAPI
// signature.
ShutdownReasonCreateFunction ShutdownReasonCreator = ShutdownBlockReasonCreate;
ShutdownReasonDestroyFunction ShutdownReasonDestroyer = ShutdownBlockReasonDestroy;
