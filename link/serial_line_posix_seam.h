// The POSIX serial line's one seam for its tests: the settings its open hands to tcsetattr, which
// a test may look at on their way, since a pseudo-terminal does not keep them whole (Linux forces
// CS8 and clears PARENB on a pty whatever is asked). The line behaves the same through it.
#ifndef ZELKORVA_SERIAL_LINE_POSIX_SEAM_H
#define ZELKORVA_SERIAL_LINE_POSIX_SEAM_H

#include <termios.h>

// tcsetattr unless a test has put a recorder in its place that calls it.
extern int (*ApplyLineSettings)(int fd, int actions, const struct termios* settings);

#endif
