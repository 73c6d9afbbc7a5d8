// The nine controls of the main window: creating them once and laying them out on every resize.
#ifndef ZELKORVA_MAIN_CONTROLS_H
#define ZELKORVA_MAIN_CONTROLS_H

#include "../common/win32/win32.h"

// Creates the nine controls as children of mainWindow, with the dialog font and the logo bitmap,
// each position, size and the font's height scaled to the window's DPI (as written at 96 DPI).
// Returns 0 once all exist, -1 at the first control that cannot be created or when the logo bitmap
// cannot be loaded (the controls made so far stay).
int CreateMainControls(HWND mainWindow);

// Places the list on the left and the column of logo, selectors and buttons on the right, keeping
// every control's size except the list's; the margins and rows are scaled to the DPI the controls
// were made or last rescaled for. Controls that do not exist are skipped. Returns 0.
int LayoutMainControls(HWND mainWindow);

// For a display of another scaling (WM_DPICHANGED): makes the font and the logo anew for dpi
// (releasing the old ones once replaced; a font or logo that cannot be made is logged and the old
// one kept), gives every control its size at dpi, moves the main window to the suggested
// rectangle (screen coordinates; none: it stays) and lays the controls out again.
void RescaleMainControls(HWND mainWindow, int dpi, const RECT* suggested);

#endif
