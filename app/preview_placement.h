// Where the dataset preview opens: beside the main window, so that the list stays in sight.
#ifndef ZELKORVA_PREVIEW_PLACEMENT_H
#define ZELKORVA_PREVIEW_PLACEMENT_H

#include "../common/win32/win32.h"

// The top-left corner for a preview window of width x height owned by mainWindow: to the right
// of the main window where the work area of its screen has room, else to its left, else over
// the right half of the dataset list, so that the list's left half stays visible; its top at
// the main window's, moved up as far as needed to keep the window on the screen.
POINT PreviewPosition(HWND mainWindow, int width, int height);

#endif
