// zelkorva-cli and other programs run as processes by the native tests: to the end, or in the
// background while a test watches what they do.
#ifndef ZELKORVA_TEST_CLI_PROCESS_H
#define ZELKORVA_TEST_CLI_PROCESS_H

#include <sys/resource.h>
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ProgramRun {
    int exitCode;  // -1 when it did not exit by itself
    std::string out, err;
};

// Runs a program with the arguments. Standard output and error come back through pipes, which a
// file size cap does not reach; with fileSizeLimit every file the program writes is capped at
// that many bytes, so a write past it fails as on a full disk.
ProgramRun RunProgram(const char* program, std::vector<std::string> args, rlim_t fileSizeLimit = RLIM_INFINITY);

// zelkorva-cli with the arguments.
ProgramRun Cli(std::vector<std::string> args, rlim_t fileSizeLimit = RLIM_INFINITY);

// zelkorva-cli started in the background; its output is gathered while it runs.
class RunningCli {
public:
    explicit RunningCli(std::vector<std::string> args);
    ~RunningCli();  // ends it with SIGKILL if it still runs
    void Signal(int signalNumber);
    // True once it has ended (it is still waited for by Wait).
    bool HasEnded();
    // What it has written to standard error so far.
    std::string ErrSoFar();
    ProgramRun Wait();

private:
    pid_t pid_ = -1;
    std::mutex lock_;
    std::string out_, err_;
    std::thread outReader_, errReader_;
};

// A fresh folder for one test, removed afterwards.
class Folder {
public:
    Folder();
    ~Folder();
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Checks files a save wrote into folder against the golden files of the same names.
void ExpectFiles(const std::string& folder, const char* goldenFolder, const std::vector<const char*>& names);

#endif
