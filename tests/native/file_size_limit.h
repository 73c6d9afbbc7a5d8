// A cap on the size of every file a process writes, for testing writes that fail after the file
// opened, as on a full disk.
#ifndef ZELKORVA_TEST_FILE_SIZE_LIMIT_H
#define ZELKORVA_TEST_FILE_SIZE_LIMIT_H

#include <sys/resource.h>

// Caps every file this process (and what it executes) writes at bytes: a write past the cap fails
// with EFBIG instead of raising SIGXFSZ, which would end the process. For a child process only.
// False when the cap could not be set.
bool LimitFileSize(rlim_t bytes);

#endif
