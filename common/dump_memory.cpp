// The default dump-block allocator: the C heap.
#include "dump_memory.h"

#include <stdlib.h>

void* (*DumpAllocate)(size_t byteCount) = malloc;
void (*DumpRelease)(void* block) = free;
