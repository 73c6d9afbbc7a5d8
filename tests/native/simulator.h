// The simulated logger as a child process, for the native tests.
#ifndef ZELKORVA_TEST_SIMULATOR_H
#define ZELKORVA_TEST_SIMULATOR_H

#include <sys/types.h>

#include <string>
#include <vector>

// Starts logger_sim with the arguments and reads the pty's slave path from its first output
// line; ends it with SIGTERM when destroyed.
class Simulator {
public:
    explicit Simulator(std::vector<std::string> args);
    ~Simulator();
    const std::string& Slave() const { return slave_; }

private:
    pid_t pid_ = -1;
    std::string slave_;
};

#endif
