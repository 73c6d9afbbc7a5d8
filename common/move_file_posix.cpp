// On POSIX systems a rename within the folder replaces the old file in one step.
#include "move_file.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

bool MoveFileOver(const char* from, const char* to)
{
    // rename replaces a read-only file in a writable folder; the file could not have been
    // written, so it is not replaced either (root passes this check, as it could write it).
    if (access(to, W_OK) != 0 && errno != ENOENT) return false;
    return rename(from, to) == 0;
}
