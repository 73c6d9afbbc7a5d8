// Starting and stopping the simulated logger for the native tests.
#include "simulator.h"

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef LOGGER_SIM_PATH
#error "LOGGER_SIM_PATH must name the simulator"
#endif

// Forks a child whose stdout feeds a pipe, blocks until its first line arrives, and keeps the pid
// so that destruction can stop and reap it.
Simulator::Simulator(std::vector<std::string> args)
{
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        close(out[0]);
        std::vector<char*> argv = {(char*)LOGGER_SIM_PATH};
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(LOGGER_SIM_PATH, argv.data());
        _exit(127);
    }
    // With this copy open, fgets would wait forever on a child that exits without printing.
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256] = "";
    if (stream != nullptr && fgets(line, sizeof line, stream) != nullptr) slave_ = line;
    if (!slave_.empty() && slave_.back() == '\n') slave_.pop_back();
    if (stream != nullptr) fclose(stream);
}

Simulator::~Simulator()
{
    // After a failed pipe or fork pid_ is -1, which kill would take as every process.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}
