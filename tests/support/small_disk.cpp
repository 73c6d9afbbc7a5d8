// SmallDisk over mount(2) and umount2(2); FillDisk with plain writes.
#include "small_disk.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const std::string& path, size_t bytes) : path_(path)
{
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        problem_ = "cannot mount a tmpfs on " + path + ": " + strerror(errno);
}

SmallDisk::~SmallDisk()
{
    // Detached, so that a file a program still holds open does not keep it.
    if (problem_.empty()) umount2(path_.c_str(), MNT_DETACH);
}

bool FillDisk(const std::string& path)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    char block[4096];
    memset(block, 'f', sizeof block);
    bool refused = false;
    for (;;) {
        ssize_t written = write(fd, block, sizeof block);
        if (written > 0 || (written < 0 && errno == EINTR)) continue;  // a short write: the next one tells
        refused = written < 0 && errno == ENOSPC;
        break;
    }
    close(fd);
    return refused;
}
