// A real disk that fills up, for the native tests of what a full disk does: a tmpfs of a given
// size mounted on a folder (which needs root, or the right to mount), unmounted at the end.
#ifndef ZELKORVA_TEST_SMALL_DISK_H
#define ZELKORVA_TEST_SMALL_DISK_H

#include <stddef.h>

#include <string>

class SmallDisk {
public:
    // Mounts a tmpfs of bytes (a multiple of the page size) on the empty folder at path.
    SmallDisk(const std::string& path, size_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    // Empty when it is mounted, else why not (for the message of a skipped test).
    const std::string& Problem() const { return problem_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string problem_;
};

// Writes a file at path until the disk refuses a byte; false when it was not refused.
bool FillDisk(const std::string& path);

#endif
