// The heap functions for dump blocks, replaceable so tests can count what is allocated and freed.
#ifndef ZELKORVA_DUMP_MEMORY_H
#define ZELKORVA_DUMP_MEMORY_H

#include <stddef.h>

// malloc and free unless a test has put counting versions in their place.
extern void* (*DumpAllocate)(size_t byteCount);
extern void (*DumpRelease)(void* block);

#endif
