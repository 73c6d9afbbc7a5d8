// The command-line tool's messages on standard error: "zelkorva-cli: what is wrong", and the
// system's reason at the end of a file error.
#ifndef ZELKORVA_CLI_MESSAGES_H
#define ZELKORVA_CLI_MESSAGES_H

#include <stdint.h>

#include <string>

#include "../common/failure.h"
#include "../common/printf_like.h"

// Writes "zelkorva-cli: message" to standard error and returns code.
int Error(int code, const std::string& message);

// Writes a text to standard error, whatever --quiet says: every message of the tool goes there
// through this (or Error and Note), so that a console shows its names right (WriteToStandardError).
void Say(const char* format, ...) PRINTF_LIKE(1, 2);

// With quiet, notes are no longer shown (--quiet): only errors, the listing and the files.
void SetQuiet(bool quiet);
bool NotesShown();

// A note on standard error ("wrote PATH"), unless --quiet was given.
void Note(const char* format, ...) PRINTF_LIKE(1, 2);

// A path (or any word) as a shell reads it back: as it is when it holds only letters, digits,
// -_./,:=+@% and the backslash of Windows paths; otherwise in double quotes, or in single quotes
// when it holds " $ ` or ! (which double quotes leave to the shell). So a path with spaces stands
// out in a message, and a command line in a hint can be copied.
std::string Quoted(const std::string& word);

// The system's text for an error number of the file module (or of the serial line).
std::string SystemReason(uint32_t systemError);

// "PATH: what: reason", the path Quoted and the reason the system's text for the error number. A
// reason that is a lack of memory ends the tool instead, as every allocation that fails does
// (EndForLackOfMemory).
std::string FileProblem(const std::string& path, const char* what, uint32_t systemError);

// Memory that ran out, on whichever thread: "zelkorva-cli: not enough memory" and exit code 1 at
// once, never an abort. The commands are written without exceptions, so a failed allocation
// cannot be handed back up to them; what they had written stays (the dump file is written as it
// arrives, and a dataset file cut short is only a temporary file beside its name).
[[noreturn]] void EndForLackOfMemory();

// Flushes standard output. When anything written to it failed, the first such failure, said once
// on standard error with the system's reason; no failure otherwise.
Failure FlushStandardOutput();

#endif
