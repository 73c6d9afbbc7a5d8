// The files the command-line tool writes: made under a temporary name beside their path and put
// in its place only once every byte is written, so a failure leaves no half file and an older
// file whole; paths checked against the system's limit, never cut; the reason for every failure.
#ifndef ZELKORVA_CLI_OUTPUT_FILE_H
#define ZELKORVA_CLI_OUTPUT_FILE_H

#include <stdio.h>

#include <string>

// The system's text for an errno value, for the end of an error message.
std::string ReasonText(int error);

// False, with errno ENAMETOOLONG, when path or the temporary name beside it is longer than the
// system takes.
bool PathFitsTheSystem(const std::string& path);

// True when something (a file, a folder) has this name.
bool PathExists(const std::string& path);

// Makes the folder unless it is there; false, with errno set, when it cannot be had (ENOTDIR when
// the name is taken by something that is not a folder).
bool MakeOutputFolder(const std::string& path);

// A binary file being written. The bytes go to stream; the file appears at path only when
// FinishOutputFile succeeds.
struct OutputFile {
    FILE* stream = nullptr;
    std::string path;
    std::string temporary;
};

// Creates the temporary file beside path; false, with errno set, when it cannot be made.
bool StartOutputFile(const std::string& path, OutputFile* file);

// Closes the stream and moves the temporary file to the path, replacing a file there. False,
// with errno set when the system gave a reason (0 otherwise), when a write, the close or the move
// failed; the temporary file is removed then.
bool FinishOutputFile(OutputFile* file);

#endif
