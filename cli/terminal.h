// The terminal that standard error is on: whether there is one and how wide it is, for the
// download's progress display, and the writing of the tool's messages to it.
#ifndef ZELKORVA_CLI_TERMINAL_H
#define ZELKORVA_CLI_TERMINAL_H

#include <string>

// True when standard error is a terminal (a console on Windows), so a progress bar can be drawn.
bool StderrIsTerminal();

// The width of the terminal on standard error in columns; 0 when it is not known.
int TerminalColumns();

// Writes text to standard error. On a Windows console the text (in the ANSI code page, as the
// tool's names are) is shown as the characters it stands for, whatever code page the console
// has; into a file or a pipe, and on POSIX systems, its bytes go as they are.
void WriteToStandardError(const std::string& text);

#endif
