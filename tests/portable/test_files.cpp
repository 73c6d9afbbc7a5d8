// File helpers for the portable tests.
#include "test_files.h"

#include "common/log_file.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

std::string OnDisk(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += DISK_NEWLINE;
        else out += c;
    }
    return out;
}

std::string ScratchFileName(const char* stem)
{
    static int counter = 0;
    return std::string("zelkorva-") + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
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
