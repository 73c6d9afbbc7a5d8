// zelkorva-cli's exit codes, and the one order in which they give way to each other.
#ifndef ZELKORVA_CLI_EXIT_CODES_H
#define ZELKORVA_CLI_EXIT_CODES_H

#include <string>

#include "../common/failure.h"

enum {
    EXIT_OK = 0,
    EXIT_OTHER = 1,
    EXIT_USAGE = 2,
    EXIT_PORT = 3,
    EXIT_NO_DATA = 4,
    EXIT_SHORT_TRANSFER = 5,  // also a cut-off dump; the bytes that arrived are still listed, saved and kept
    EXIT_FILE = 6,            // also a refused overwrite
    EXIT_IDS_MISSING = 7,     // ids asked for that are not in the dump
    EXIT_STILL_SENDING = 8,   // the logger is still sending an earlier transfer
    EXIT_NO_ANSWER = 9,       // the logger did not answer at all: a wrong port or cable, or it is off
    EXIT_INTERRUPTED = 130    // after keeping what arrived
};

// Where several outcomes meet (the ports of one download; what list and export find in a dump),
// the exit code is the first of these that any of them gave, and 0 only when each gave 0.
const int EXIT_PRECEDENCE[] = {EXIT_INTERRUPTED, EXIT_PORT, EXIT_NO_ANSWER,   EXIT_SHORT_TRANSFER, EXIT_STILL_SENDING,
                               EXIT_NO_DATA,     EXIT_FILE, EXIT_IDS_MISSING, EXIT_OTHER};

// Of two exit codes, the one that comes first in EXIT_PRECEDENCE; 0 gives way to any other.
int FirstInPrecedence(int a, int b);

// The exit code of a failure of the link to the logger, as far as its record tells it (the port's
// open, OpenSerialLine, or the exchange, RunDumpExchange): EXIT_PORT for a port that did not open,
// could not be set up or did not take the commands; EXIT_SHORT_TRANSFER for a read that failed;
// EXIT_NO_DATA when no data came; EXIT_OTHER for anything else (no memory for the dump); EXIT_OK
// for no failure.
int LinkExitCode(const Failure& failure);

// The order as the help gives it: "130, 3, 9, 5, 8, 4, 6, 7, 1".
std::string PrecedenceText();

#endif
