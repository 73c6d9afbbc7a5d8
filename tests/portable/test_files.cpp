// File helpers for the portable tests.
#include "test_files.h"

#include "common/log_file.h"

#include <dirent.h>

#include <algorithm>

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#define getpid _getpid
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

static std::string WithLineEnd(const std::string& text, const char* lineEnd)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += lineEnd;
        else out += c;
    }
    return out;
}

std::string OnDisk(const std::string& text)
{
    return WithLineEnd(text, DISK_NEWLINE);
}

std::string WithCrLf(const std::string& text)
{
    return WithLineEnd(text, "\r\n");
}

std::string ScratchFileName(const char* stem)
{
    static int counter = 0;
    return std::string("zelkorva-") + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
}

std::vector<std::string> FolderEntries(const std::string& path)
{
    std::vector<std::string> names;
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return {"<no folder>"};
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

bool MakeFolder(const std::string& path)
{
#ifdef _WIN32
    return _mkdir(path.c_str()) == 0;
#else
    return mkdir(path.c_str(), 0777) == 0;
#endif
}

static void RemoveEmptyFolder(const std::string& path)
{
#ifdef _WIN32
    _rmdir(path.c_str());
#else
    rmdir(path.c_str());
#endif
}

ScratchFolder::ScratchFolder(const char* stem) : path_(ScratchFileName(stem) + ".d")
{
    MakeFolder(path_);
}

// Removes the folder with everything in it.
static void RemoveTree(const std::string& path)
{
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return;
    closedir(folder);
    for (const std::string& name : FolderEntries(path)) {
        std::string entry = path + "/" + name;
        if (remove(entry.c_str()) != 0) RemoveTree(entry);
    }
    RemoveEmptyFolder(path);
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(path_);
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

std::string ReadBytes(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return "<missing>";
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    fclose(file);
    return bytes;
}

std::string HostPath(const std::string& unixPath)
{
#ifdef _WIN32
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
#else
    return unixPath;
#endif
}

#ifndef ZELKORVA_FIXTURES
#error "ZELKORVA_FIXTURES must name the folder of the test fixtures"
#endif

std::string FixturePath(const std::string& name)
{
    return HostPath(std::string(ZELKORVA_FIXTURES) + "/" + name);
}

std::string Fixture(const std::string& name)
{
    // Not ReadBytes' "<missing>": a lost fixture must not match a file that was not written either.
    std::string bytes = ReadBytes(FixturePath(name));
    return bytes == "<missing>" ? "<no fixture " + name + ">" : bytes;
}

std::string StreamContent(FILE* stream)
{
    fflush(stream);
    long end = ftell(stream);
    rewind(stream);
    std::string bytes((size_t)(end > 0 ? end : 0), '\0');
    size_t got = bytes.empty() ? 0 : fread(&bytes[0], 1, bytes.size(), stream);
    bytes.resize(got);
    fseek(stream, 0, SEEK_END);
    return bytes;
}

CapturedLog::CapturedLog() : stream_(tmpfile())
{
    LogFile = stream_;
}

CapturedLog::~CapturedLog()
{
    LogFile = nullptr;
    if (stream_ != nullptr) fclose(stream_);
}

std::string CapturedLog::Text()
{
    return stream_ != nullptr ? StreamContent(stream_) : "<no log>";
}
