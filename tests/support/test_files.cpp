// Reading and writing the bytes of files, and the fixtures.
#include "test_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

// Turns whole files into byte strings and back, in binary mode so that the runtime translates no
// line end; text gets its line ends beforehand, from the one loop here. A file or folder that
// cannot be opened for reading yields a bracketed marker in place of its content, which a failing
// comparison then prints.
static std::string WithLineEnd(const std::string& text, const char* lineEnd)
{
    std::string out;
    for (char c : text) {
        // Looks at the "\n" alone: text that already holds "\r\n" would come out with "\r\r\n".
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
    // readdir promises no order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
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
    // "/tmp/a" becomes "Z:\tmp\a".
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
    // The position serves as the length, so the stream must stand at its end when this is called.
    long end = ftell(stream);
    rewind(stream);
    std::string bytes((size_t)(end > 0 ? end : 0), '\0');
    size_t got = bytes.empty() ? 0 : fread(&bytes[0], 1, bytes.size(), stream);
    // A Windows text stream reads "\r\n" back as one character, so fewer bytes may arrive than
    // ftell counted; the surplus is cut off.
    bytes.resize(got);
    // Back at the end, the caller can go on writing: C requires a positioning call between a read
    // and a write.
    fseek(stream, 0, SEEK_END);
    return bytes;
}

long FileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (long)info.st_size : -1;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Moves on by one character, not by the length of part: "aa" stands three times in "aaaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

const char LOGGER_FIXTURE_LIST[] = "id: 7\tfrequency: 25\tsamples: 58\nid: 9\tfrequency: 10\tsamples: 10\n"
                                   "id: 7\tfrequency: 50\tsamples: 32\nid: 7\tfrequency: 1\tsamples: 0\n";
