// Programs run as child processes by the native tests, as a user's shell would run them: standard
// input from /dev/null, standard output and error gathered through pipes, the signal dispositions
// and the environment left as the test process has them. To their end, or in the background while
// a test watches what they do.
#ifndef ZELKORVA_TEST_PROCESS_H
#define ZELKORVA_TEST_PROCESS_H

#include <stdint.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ProgramRun {
    int exitCode;  // -1 when it did not run or did not exit by itself (a signal ended it)
    std::string out, err;
};

// Caps every file this process (and what it executes) writes at bytes, as prlimit --fsize does: a
// write past the cap raises SIGXFSZ, which ends a process that does not ignore it, and fails with
// EFBIG in one that does. The signal's disposition is left as it is, so a program started after
// it meets the cap as it would under a user's shell. For a child process only. False when the cap
// could not be set.
bool LimitFileSize(rlim_t bytes);

// A program started in the background; both outputs are gathered while it runs.
class RunningProgram {
public:
    // With fileSizeLimit every file the program writes is capped at that many bytes (LimitFileSize),
    // SIGXFSZ left to the program; the pipes of its output are not files, so the cap does not
    // reach them.
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   rlim_t fileSizeLimit = RLIM_INFINITY);
    ~RunningProgram();  // ends it with SIGKILL if it still runs
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void Signal(int signalNumber);
    // True once it has ended (it is still waited for by Wait).
    bool HasEnded();
    // What it has written so far.
    std::string OutSoFar();
    std::string ErrSoFar();
    // Its first line on standard output, without the line end, once it is whole: waits at most
    // boundMs for it; empty when none came (also when the program ended without one).
    std::string FirstLine(int64_t boundMs);
    // Waits for its end and both outputs' end.
    ProgramRun Wait();

private:
    pid_t pid_ = -1;
    std::mutex lock_;
    std::string out_, err_;
    std::thread outReader_, errReader_;
};

// Runs the program with the arguments to its end.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      rlim_t fileSizeLimit = RLIM_INFINITY);

#endif
