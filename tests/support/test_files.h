// The bytes of files for the tests, natively and under Wine: written, read, and the golden ones
// under tests/fixtures.
#ifndef ZELKORVA_TEST_FILES_H
#define ZELKORVA_TEST_FILES_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

// The line end that a "\n" written to a text stream becomes on disk here.
#ifdef _WIN32
const char* const DISK_NEWLINE = "\r\n";
#else
const char* const DISK_NEWLINE = "\n";
#endif

// The system's error numbers as the file module reports them: errno values on POSIX systems, Win32
// codes on Windows.
#ifdef _WIN32
const uint32_t NO_SUCH_PATH_ERROR = 3;     // ERROR_PATH_NOT_FOUND
const uint32_t FILE_EXISTS_ERROR = 80;     // ERROR_FILE_EXISTS
const uint32_t FOLDER_EXISTS_ERROR = 183;  // ERROR_ALREADY_EXISTS
#else
const uint32_t NO_SUCH_PATH_ERROR = 2;     // ENOENT
const uint32_t FILE_EXISTS_ERROR = 17;     // EEXIST
const uint32_t FOLDER_EXISTS_ERROR = 17;   // EEXIST
#endif

// Replaces every "\n" of text with DISK_NEWLINE.
std::string OnDisk(const std::string& text);

// Replaces every "\n" of text with CR LF, as dataset files are stored everywhere.
std::string WithCrLf(const std::string& text);

// The names in a folder ("." and ".." left out), sorted; "<no folder>" when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& path);

// Writes bytes exactly (binary mode).
void WriteBytes(const std::string& path, const std::string& bytes);

// Reads a whole file in binary mode; "<missing>" when it cannot be opened.
std::string ReadBytes(const std::string& path);

// A path of the build machine's file system as this platform opens it: the Windows build runs
// under Wine, which shows the Unix root as drive Z:.
std::string HostPath(const std::string& unixPath);

// The bytes of a file under tests/fixtures ("logger.bin", "logger/id_7.txt"), and its path.
std::string Fixture(const std::string& name);
std::string FixturePath(const std::string& name);

// Everything written to a stream so far, read back from its start.
std::string StreamContent(FILE* stream);

// A file's size in bytes; -1 when there is no such file.
long FileSize(const std::string& path);

// How many times part stands in text, overlapping ones included.
size_t Count(const std::string& text, const std::string& part);

// How the dump tests/fixtures/logger.bin is listed: four datasets, three of them with id 7.
extern const char LOGGER_FIXTURE_LIST[];

#endif
