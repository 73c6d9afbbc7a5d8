// RunningProgram on POSIX systems: fork and execv, both pipes drained on threads of their own so a
// program that fills one cannot stall.
#include "process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Appends everything that arrives on a descriptor to text, under lock, until every writer has
// closed it; closes it.
void GatherUntilClosed(int fd, std::mutex* lock, std::string* text)
{
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        std::lock_guard<std::mutex> hold(*lock);
        text->append(chunk, (size_t)got);
    }
    close(fd);
}

}  // namespace

bool LimitFileSize(rlim_t bytes)
{
    struct rlimit limit = {bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               uint64_t fileSizeLimit)
{
    // Made before the fork: the child of a process with threads may only call what is safe in a
    // signal handler, which allocating is not.
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    // Close-on-exec, so that no other program the tests start at the same time holds them open.
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        err_ = "<no pipe>";
        return;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        err_ = "<no pipe>";
        return;
    }
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (fileSizeLimit != NO_FILE_SIZE_LIMIT && !LimitFileSize((rlim_t)fileSizeLimit)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        err_ = "<not started>";
        return;
    }
    id_ = (unsigned long)pid;
    outReader_ = std::thread(GatherUntilClosed, out[0], &lock_, &out_);
    errReader_ = std::thread(GatherUntilClosed, err[0], &lock_, &err_);
}

RunningProgram::~RunningProgram()
{
    End();
    Wait();
}

void RunningProgram::End()
{
    Signal(SIGKILL);
}

void RunningProgram::Signal(int signalNumber)
{
    if (id_ != 0) kill((pid_t)id_, signalNumber);
}

bool RunningProgram::HasEnded()
{
    siginfo_t info;
    info.si_pid = 0;
    // WNOWAIT leaves it to be reaped by Wait.
    return id_ == 0 || waitid(P_PID, (id_t)id_, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

ProgramRun RunningProgram::Wait()
{
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
    int status = 0;
    int code = -1;
    if (id_ != 0 && waitpid((pid_t)id_, &status, 0) == (pid_t)id_ && WIFEXITED(status)) code = WEXITSTATUS(status);
    id_ = 0;
    std::lock_guard<std::mutex> hold(lock_);
    return {code, out_, err_};
}
