// Child processes with their output captured, for the command-line tool's tests.
#include "cli_process.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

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

}  // namespace

ProgramRun RunProgram(const char* program, std::vector<std::string> args, rlim_t fileSizeLimit)
{
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {-1, "", "<no pipe>"};
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return {-1, "", "<no pipe>"};
    }
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (fileSizeLimit != RLIM_INFINITY && !LimitFileSize(fileSizeLimit)) _exit(126);
        std::vector<char*> argv = {(char*)program};
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(program, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    // Both pipes drained at once, so a program that fills one while the test reads the other
    // cannot stall.
    std::string errText;
    std::thread errReader([&errText, &err] { errText = ReadUntilClosed(err[0]); });
    std::string outText = ReadUntilClosed(out[0]);
    errReader.join();
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return {-1, outText, errText + "<not run>"};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, outText, errText};
}

ProgramRun Cli(std::vector<std::string> args, rlim_t fileSizeLimit)
{
    return RunProgram(ZELKORVA_CLI_PATH, std::move(args), fileSizeLimit);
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
