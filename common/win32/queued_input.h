// Throwing away the user's input that queued while the program did not look at it.
#ifndef ZELKORVA_QUEUED_INPUT_H
#define ZELKORVA_QUEUED_INPUT_H

#include "win32.h"

// Removes every keyboard and mouse message waiting in this thread's queue, for all its windows.
// Sent messages, posted commands and everything else stay. Called before a box that follows a
// long wait, so that keys pressed during the wait (Space, Enter, Escape, Alt+F4) do not answer
// the box the moment it appears.
void DropQueuedInput();

#endif
