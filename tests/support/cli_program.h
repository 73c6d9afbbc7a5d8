// zelkorva-cli run as a process by the native tests.
#ifndef ZELKORVA_TEST_CLI_PROGRAM_H
#define ZELKORVA_TEST_CLI_PROGRAM_H

#include <string>
#include <vector>

#include "process.h"

#ifndef ZELKORVA_CLI_PATH
#error "ZELKORVA_CLI_PATH must name the program"
#endif

// zelkorva-cli with the arguments, to its end.
inline ProgramRun Cli(const std::vector<std::string>& args, uint64_t fileSizeLimit = NO_FILE_SIZE_LIMIT)
{
    return RunProgram(ZELKORVA_CLI_PATH, args, fileSizeLimit);
}

// zelkorva-cli started in the background.
class RunningCli : public RunningProgram {
public:
    explicit RunningCli(const std::vector<std::string>& args) : RunningProgram(ZELKORVA_CLI_PATH, args) {}
};

#endif
