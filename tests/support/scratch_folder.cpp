// ScratchFileName, CreateFolder and ScratchFolder over the C runtime's folder functions.
#include "scratch_folder.h"

#include <dirent.h>
#include <stdio.h>

#include <atomic>

#include "test_files.h"

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#define getpid _getpid
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

void RemoveEmptyFolder(const std::string& path)
{
#ifdef _WIN32
    _rmdir(path.c_str());
#else
    rmdir(path.c_str());
#endif
}

bool IsFolder(const std::string& path)
{
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return false;
    closedir(folder);
    return true;
}

// Removes the folder with everything in it.
void RemoveTree(const std::string& path)
{
    if (!IsFolder(path)) return;
    for (const std::string& name : FolderEntries(path)) {
        std::string entry = path + "/" + name;
        if (remove(entry.c_str()) != 0) RemoveTree(entry);
    }
    RemoveEmptyFolder(path);
}

}  // namespace

std::string ScratchFileName(const char* stem)
{
    static std::atomic<int> counter(0);
    return std::string("zelkorva-") + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
}

bool CreateFolder(const std::string& path)
{
#ifdef _WIN32
    return _mkdir(path.c_str()) == 0;
#else
    return mkdir(path.c_str(), 0777) == 0;
#endif
}

ScratchFolder::ScratchFolder(const char* stem) : path_(ScratchFileName(stem) + ".d")
{
    CreateFolder(path_);
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(path_);
}

std::vector<std::string> ScratchFolder::Entries() const
{
    return FolderEntries(path_);
}
