// RunProcess: both pipes drained together with poll, so a child that fills one cannot stall.
#include "run_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks a child with standard input from /dev/null and a pipe each for standard output and
// standard error, then gathers both texts in one poll loop. The loop ends when both pipes reach
// end of file, and only then is the child reaped for its exit code. A failed fork takes the same
// path: with the write ends closed here, both reads end at once and the result gets "<not run>".
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args, const char* stopOnFirstLine)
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
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must drop its own write ends, or the reads below would never see end of file.
    close(out[1]);
    close(err[1]);
    ProcessResult result = {-1, "", ""};
    pollfd watched[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    bool stopped = false;
    int open = 2;
    while (open > 0) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0) continue;
            char chunk[4096];
            ssize_t got = read(watched[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                texts[i]->append(chunk, (size_t)got);
            } else if (got == 0 || errno != EINTR) {
                close(watched[i].fd);
                // poll skips a negative descriptor, so the other pipe can be drained alone.
                watched[i].fd = -1;
                --open;
            }
        }
        // The newline test waits for a whole line, since a read may end in mid-line. pid must be
        // positive, because kill with -1 would signal every process it may reach.
        if (stopOnFirstLine != nullptr && !stopped && pid > 0 && result.out.find('\n') != std::string::npos &&
            result.out.rfind(stopOnFirstLine, 0) == 0) {
            kill(pid, SIGTERM);
            stopped = true;
        }
    }
    for (pollfd& w : watched)
        if (w.fd >= 0) close(w.fd);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        result.err += "<not run>";
        return result;
    }
    result.exitCode = WIFEXITED(status) && !stopped ? WEXITSTATUS(status) : -1;
    return result;
}
