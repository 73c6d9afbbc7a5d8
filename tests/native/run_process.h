// Running a program as a child process and collecting what it prints, for the native tests.
#ifndef ZELKORVA_TEST_RUN_PROCESS_H
#define ZELKORVA_TEST_RUN_PROCESS_H

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode;  // -1 when the program did not run or did not exit by itself
    std::string out, err;
};

// Runs program with the arguments, standard input from /dev/null. With stopOnFirstLine the program
// is sent SIGTERM when the first line it prints on standard output begins with that text, for a
// program that would otherwise serve until stopped; its exit code is -1 then.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const char* stopOnFirstLine = nullptr);

#endif
