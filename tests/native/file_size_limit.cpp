// The file size cap for the write-failure tests.
#include "file_size_limit.h"

#include <signal.h>

bool LimitFileSize(rlim_t bytes)
{
    struct rlimit limit = {bytes, bytes};
    return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
