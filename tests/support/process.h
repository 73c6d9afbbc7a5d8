// Programs run as child processes by the tests, natively and under Wine, as a user's shell would
// run them: in the test's working directory, standard input from the null device, standard output
// and error gathered through pipes, the signal dispositions and the environment left as the test
// process has them. To their end, or in the background while a test watches what they do.
// process.cpp holds what both systems share, process_posix.cpp and process_win32.cpp the rest.
#ifndef ZELKORVA_TEST_PROCESS_H
#define ZELKORVA_TEST_PROCESS_H

#include <stdint.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ProgramRun {
    int exitCode;  // -1 when it did not run or did not exit by itself (a signal or the test ended it)
    std::string out, err;
};

// No cap on the size of the files a program writes.
const uint64_t NO_FILE_SIZE_LIMIT = UINT64_MAX;

#ifndef _WIN32
// Caps every file this process (and what it executes) writes at bytes, as prlimit --fsize does: a
// write past the cap raises SIGXFSZ, which ends a process that does not ignore it, and fails with
// EFBIG in one that does. The signal's disposition is left as it is, so a program started after
// it meets the cap as it would under a user's shell. For a child process only, on POSIX systems.
// False when the cap could not be set.
bool LimitFileSize(rlim_t bytes);
#endif

// A program started in the background; both outputs are gathered while it runs.
class RunningProgram {
public:
    // With fileSizeLimit every file the program writes is capped at that many bytes (LimitFileSize,
    // SIGXFSZ left to the program; POSIX systems only: on Windows a limit starts nothing); the pipes
    // of its output are not files, so the cap does not reach them.
    RunningProgram(const std::string& program, const std::vector<std::string>& args,
                   uint64_t fileSizeLimit = NO_FILE_SIZE_LIMIT);
    ~RunningProgram();  // ends it if it still runs
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

#ifndef _WIN32
    void Signal(int signalNumber);
#endif
    // The system's id of the process; 0 when it did not start, and once it has been waited for.
    unsigned long Id() const;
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
    // The same, for at most boundMs: a program still running then is ended (exit code -1).
    ProgramRun Wait(int64_t boundMs);

private:
    // Ends the program at once, if it runs.
    void End();

    unsigned long id_ = 0;
    void* process_ = nullptr;  // Windows: the process's handle
    std::mutex lock_;
    std::string out_, err_;
    std::thread outReader_, errReader_;
};

// Runs the program with the arguments to its end.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      uint64_t fileSizeLimit = NO_FILE_SIZE_LIMIT);

#endif
