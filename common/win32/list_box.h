// Filling a list box.
#ifndef ZELKORVA_LIST_BOX_H
#define ZELKORVA_LIST_BOX_H

#include "win32.h"

// Appends text as the list's last line; returns the new line's index or the list's error code.
LRESULT AddListLine(HWND listBox, const char* text);

#endif
