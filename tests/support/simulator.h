// The simulated logger as a child process, for the native tests.
#ifndef ZELKORVA_TEST_SIMULATOR_H
#define ZELKORVA_TEST_SIMULATOR_H

#include <string>
#include <vector>

#include "process.h"

// Starts logger_sim with the arguments and reads the pty's slave path from its first output
// line; ends it with SIGTERM when destroyed.
class Simulator {
public:
    explicit Simulator(const std::vector<std::string>& args);
    ~Simulator();
    // The slave path; empty when the simulator did not start.
    const std::string& Slave() const { return slave_; }

private:
    RunningProgram program_;
    std::string slave_;
};

#endif
