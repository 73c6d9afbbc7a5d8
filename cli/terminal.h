// The terminal that standard error is on, for the download's progress display.
#ifndef ZELKORVA_CLI_TERMINAL_H
#define ZELKORVA_CLI_TERMINAL_H

// True when standard error is a terminal (a console on Windows), so a progress bar can be drawn.
bool StderrIsTerminal();

// The width of the terminal on standard error in columns; 0 when it is not known.
int TerminalColumns();

#endif
