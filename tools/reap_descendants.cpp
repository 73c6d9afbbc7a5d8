// Runs a command so that nothing it starts outlives it. Wine starts each Windows process in a
// double fork, so once the process that started it has gone it is nobody's child: it goes to the
// system's init, which may take its time to collect it, and stays behind as a zombie meanwhile (on
// a container's init, for good). As a child subreaper this program gets every such orphan of the
// command's instead, collects each as it ends, and after the command itself has ended waits for
// what is left before it returns.
//
// Usage: reap_descendants [--bound MS] COMMAND [ARG...]
// Exit code: the command's (128 + N when a signal N ended it); 1 when something the command left
// still ran MS milliseconds after it ended (15000 unless told; each is named on standard error and
// ended, by its pid); 127 when the command could not be started; 2 for a usage error. Linux only.
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

// Far more than Wine's processes take to end once their server has been stopped.
const long DEFAULT_BOUND_MS = 15000;
const useconds_t POLL_US = 10000;

volatile pid_t Command = 0;

long NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// A termination asked of this program goes to the command, which ends its own as it sees fit.
void PassOn(int signalNumber)
{
    if (Command > 0) kill(Command, signalNumber);
}

// The name of a process as /proc/PID/stat gives it, and its parent; false when it is gone.
bool ReadStat(const char* pid, std::string* name, long* parent)
{
    std::string path = std::string("/proc/") + pid + "/stat";
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr) return false;
    char line[1024] = "";
    bool read = fgets(line, sizeof line, file) != nullptr;
    fclose(file);
    // "PID (NAME) STATE PPID ...": the name may hold spaces and parentheses, so the last ')' ends it.
    const char* open = strchr(line, '(');
    const char* close = strrchr(line, ')');
    if (!read || open == nullptr || close == nullptr || close < open) return false;
    name->assign(open + 1, close);
    char state = 0;
    return sscanf(close + 1, " %c %ld", &state, parent) == 2;
}

// Names and ends (SIGKILL, by pid) each child of this process that has not been named yet.
void EndChildren(std::set<long>* named)
{
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    for (dirent* entry = readdir(proc); entry != nullptr; entry = readdir(proc)) {
        char* end = nullptr;
        long pid = strtol(entry->d_name, &end, 10);
        std::string name;
        long parent = 0;
        if (*end != '\0' || pid <= 0 || !ReadStat(entry->d_name, &name, &parent) || parent != (long)getpid()) continue;
        if (named->insert(pid).second) {
            fprintf(stderr, "reap_descendants: still running after the command: %ld (%s), ended\n", pid, name.c_str());
            kill((pid_t)pid, SIGKILL);
        }
    }
    closedir(proc);
}

int ExitCodeOf(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    long boundMs = DEFAULT_BOUND_MS;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "--bound") == 0) {
        char* end = nullptr;
        boundMs = strtol(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || boundMs < 0) first = argc;
        else first = 3;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: reap_descendants [--bound MS] COMMAND [ARG...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        fprintf(stderr, "reap_descendants: cannot become a subreaper: %s\n", strerror(errno));
        return 1;
    }
    pid_t command = fork();
    if (command < 0) {
        fprintf(stderr, "reap_descendants: cannot start %s: %s\n", argv[first], strerror(errno));
        return 127;
    }
    if (command == 0) {
        execvp(argv[first], argv + first);
        fprintf(stderr, "reap_descendants: cannot start %s: %s\n", argv[first], strerror(errno));
        _exit(127);
    }
    // Set here only, so the command meets every signal as its starter left it. The terminal's
    // interrupt and quit reach the command themselves; this program stays to collect what is left.
    Command = command;
    signal(SIGINT, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    signal(SIGTERM, PassOn);
    signal(SIGHUP, PassOn);

    int status = 0;
    for (;;) {
        int ended = 0;
        pid_t pid = waitpid(-1, &ended, 0);
        if (pid == command) {
            status = ended;
            break;
        }
        if (pid < 0 && errno != EINTR) {
            fprintf(stderr, "reap_descendants: lost the command: %s\n", strerror(errno));
            return 1;
        }
    }
    Command = 0;

    // What the command left: collected as it ends, and after the bound ended.
    long deadline = NowMs() + boundMs;
    std::set<long> named;
    for (;;) {
        pid_t pid = waitpid(-1, nullptr, WNOHANG);
        if (pid > 0 || (pid < 0 && errno == EINTR)) continue;
        if (pid < 0) break;  // ECHILD: nothing is left
        if (NowMs() >= deadline) EndChildren(&named);
        usleep(POLL_US);
    }
    int code = ExitCodeOf(status);
    return named.empty() || code != 0 ? code : 1;
}
