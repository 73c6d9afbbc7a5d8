// ScratchFileName, CreateFolder, ScratchFolder and ScratchWorkingFolder over the C runtime's
// folder functions, which MinGW's runtime has under the POSIX names too.
#include "scratch_folder.h"

#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "test_files.h"

namespace {

bool IsFolder(const std::string& path)
{
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return false;
    closedir(folder);
    return true;
}

// Removes what is at path, in a folder it may remove from: a file, a link (never what it points
// to) or a folder with everything in it. Windows removes no write-protected file, POSIX systems
// nothing from a write-protected folder: those are made writable first.
void RemoveEntry(const std::string& path)
{
    if (remove(path.c_str()) == 0) return;
    chmod(path.c_str(), 0777);
    if (remove(path.c_str()) == 0 || !IsFolder(path)) return;
    for (const std::string& name : FolderEntries(path)) RemoveEntry(path + "/" + name);
    rmdir(path.c_str());
}

std::string WorkingDirectory()
{
    char path[4096] = "";
    return getcwd(path, sizeof path) != nullptr ? path : "<no working directory>";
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
    return mkdir(path.c_str()) == 0;
#else
    return mkdir(path.c_str(), 0777) == 0;
#endif
}

ScratchFolder::ScratchFolder(const char* stem) : path_(ScratchFileName(stem) + ".d")
{
    // What an earlier process of the same id may have left.
    RemoveEntry(path_);
    CreateFolder(path_);
}

ScratchFolder::~ScratchFolder()
{
    RemoveEntry(path_);
}

std::vector<std::string> ScratchFolder::Entries() const
{
    return FolderEntries(path_);
}

ScratchWorkingFolder::ScratchWorkingFolder(const char* stem) : ScratchFolder(stem), previous_(WorkingDirectory())
{
    if (chdir(path_.c_str()) == 0) path_ = WorkingDirectory();
}

ScratchWorkingFolder::~ScratchWorkingFolder()
{
    if (chdir(previous_.c_str()) != 0) fprintf(stderr, "cannot return to the working directory %s\n", previous_.c_str());
}
