// The command-line tool's messages on standard error: "zelkorva-cli: what is wrong", and the
// system's reason at the end of a file error.
#ifndef ZELKORVA_CLI_MESSAGES_H
#define ZELKORVA_CLI_MESSAGES_H

#include <stdint.h>

#include <string>

// Writes "zelkorva-cli: message" to standard error and returns code.
int Error(int code, const std::string& message);

// The system's text for an error number of the file module (or of the serial line).
std::string SystemReason(uint32_t systemError);

// "PATH: what: reason", the reason being the system's text for the error number.
std::string FileProblem(const std::string& path, const char* what, uint32_t systemError);

// Flushes standard output; false, said once on standard error with the system's reason, when
// anything written to it failed.
bool FlushStandardOutput();

#endif
