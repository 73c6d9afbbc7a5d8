// What the process sets up before any command runs.
#ifndef ZELKORVA_CLI_PROCESS_START_H
#define ZELKORVA_CLI_PROCESS_START_H

// On POSIX systems SIGXFSZ is ignored, so that a write past a file-size cap (ulimit -f, prlimit
// --fsize) fails with EFBIG and is reported as a file error with the file's name, instead of
// ending the program with no word and a temporary file left behind. Nothing on Windows, which
// has no such signal.
void PrepareProcess();

#endif
