// Lookup of a control by its id among all descendants of a window.
#ifndef ZELKORVA_FIND_CHILD_H
#define ZELKORVA_FIND_CHILD_H

#include "win32.h"

// Returns the first descendant of parent, in the window system's enumeration order, whose control id
// is id, or null when none has it. Not reentrant: the result passes through one process-wide slot.
HWND FindChildById(HWND parent, int id);

// The enumeration callback behind FindChildById; lParam carries the id searched for.
BOOL CALLBACK FindChildEnumProc(HWND child, LPARAM id);

#endif
