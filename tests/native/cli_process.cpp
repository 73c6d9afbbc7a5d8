// Running zelkorva-cli and other programs for the native tests.
#include "cli_process.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_size_limit.h"
#include "portable/test_files.h"

#ifndef ZELKORVA_CLI_PATH
#error "ZELKORVA_CLI_PATH must name the program"
#endif

namespace {

// Everything that arrives on a descriptor until every writer has closed it; closes it.
std::string ReadUntilClosed(int fd)
{
    std::string bytes;
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) != 0) {
        if (got > 0) bytes.append(chunk, (size_t)got);
        else if (errno != EINTR) break;
    }
    close(fd);
    return bytes;
}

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

// Starts the program with its output into two new pipes, whose reading ends come back in out
// and err; -1 when it could not be started.
pid_t Start(const char* program, std::vector<std::string> args, rlim_t fileSizeLimit, int* out, int* err)
{
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return -1;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (fileSizeLimit != RLIM_INFINITY && !LimitFileSize(fileSizeLimit)) _exit(126);
        std::vector<char*> argv = {(char*)program};
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return -1;
    }
    *out = outPipe[0];
    *err = errPipe[0];
    return pid;
}

int ExitCodeOf(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramRun RunProgram(const char* program, std::vector<std::string> args, rlim_t fileSizeLimit)
{
    int out = -1, err = -1;
    pid_t pid = Start(program, std::move(args), fileSizeLimit, &out, &err);
    if (pid < 0) return {-1, "", "<not started>"};
    // Both pipes drained at once, so a program that fills one while the test reads the other
    // cannot stall.
    std::string errText;
    std::thread errReader([&errText, err] { errText = ReadUntilClosed(err); });
    std::string outText = ReadUntilClosed(out);
    errReader.join();
    return {ExitCodeOf(pid), outText, errText};
}

ProgramRun Cli(std::vector<std::string> args, rlim_t fileSizeLimit)
{
    return RunProgram(ZELKORVA_CLI_PATH, std::move(args), fileSizeLimit);
}

RunningCli::RunningCli(std::vector<std::string> args)
{
    int out = -1, err = -1;
    pid_ = Start(ZELKORVA_CLI_PATH, std::move(args), RLIM_INFINITY, &out, &err);
    if (pid_ < 0) return;
    outReader_ = std::thread(GatherUntilClosed, out, &lock_, &out_);
    errReader_ = std::thread(GatherUntilClosed, err, &lock_, &err_);
}

RunningCli::~RunningCli()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

void RunningCli::Signal(int signalNumber)
{
    if (pid_ > 0) kill(pid_, signalNumber);
}

bool RunningCli::HasEnded()
{
    siginfo_t info;
    info.si_pid = 0;
    // WNOWAIT leaves it to be reaped by Wait.
    return pid_ <= 0 || waitid(P_PID, (id_t)pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

std::string RunningCli::ErrSoFar()
{
    std::lock_guard<std::mutex> hold(lock_);
    return err_;
}

ProgramRun RunningCli::Wait()
{
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
    int code = ExitCodeOf(pid_);
    pid_ = -1;
    return {code, out_, err_};
}

Folder::Folder() : path_(ScratchFileName("cli") + ".d")
{
    mkdir(path_.c_str(), 0777);
}

Folder::~Folder()
{
    system(("rm -rf '" + path_ + "'").c_str());
}

void ExpectFiles(const std::string& folder, const char* goldenFolder, const std::vector<const char*>& names)
{
    for (const char* name : names)
        EXPECT_EQ(ReadBytes(folder + "/" + name), Fixture(std::string(goldenFolder) + "/" + name)) << name;
}
