// zelkorva-cli and other programs run as child processes for the native tests, and a scratch
// folder for each test.
#ifndef ZELKORVA_TEST_CLI_PROCESS_H
#define ZELKORVA_TEST_CLI_PROCESS_H

#include <sys/resource.h>

#include <string>
#include <vector>

struct ProgramRun {
    int exitCode;
    std::string out, err;
};

// Runs a program with the arguments. Standard output and error come back through pipes, which a
// file size cap does not reach; with fileSizeLimit every file the program writes is capped at
// that many bytes, so a write past it fails as on a full disk.
ProgramRun RunProgram(const char* program, std::vector<std::string> args, rlim_t fileSizeLimit = RLIM_INFINITY);

// Runs zelkorva-cli.
ProgramRun Cli(std::vector<std::string> args, rlim_t fileSizeLimit = RLIM_INFINITY);

// A fresh folder for one test, removed afterwards.
class Folder {
public:
    Folder();
    ~Folder();
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Checks files a save wrote into folder against the golden files of the same names.
void ExpectFiles(const std::string& folder, const char* goldenFolder, const std::vector<const char*>& names);

#endif
