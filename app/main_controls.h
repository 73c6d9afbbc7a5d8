// The nine controls of the main window: creating them once and laying them out on every resize.
#ifndef ZELKORVA_MAIN_CONTROLS_H
#define ZELKORVA_MAIN_CONTROLS_H

#include "../common/win32/win32.h"

// Creates the nine controls as children of mainWindow, with the dialog font and the logo bitmap.
// Returns 0 once all exist, -1 at the first control that cannot be created or when the logo bitmap
// cannot be loaded (the controls made so far stay).
int CreateMainControls(HWND mainWindow);

// Places the list on the left and the column of logo, selectors and buttons on the right, keeping
// every control's size except the list's. Controls that do not exist are skipped. Returns 0.
int LayoutMainControls(HWND mainWindow);

#endif
