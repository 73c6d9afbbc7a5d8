// Starting and stopping the simulated logger for the native tests.
#include "simulator.h"

#include <signal.h>

#include "wait.h"

#ifndef LOGGER_SIM_PATH
#error "LOGGER_SIM_PATH must name the simulator"
#endif

Simulator::Simulator(const std::vector<std::string>& args)
    : program_(LOGGER_SIM_PATH, args), slave_(program_.FirstLine(WAIT_BOUND_MS))
{
}

Simulator::~Simulator()
{
    program_.Signal(SIGTERM);
    program_.Wait();
}
