// The display's scaling as a window sees it, and the program's pixel numbers scaled to it. The
// numbers of the layout are written for 96 DPI (100 %); at 144 DPI (150 %) each is 1.5 times as
// large, and at 96 DPI exactly as written.
#ifndef ZELKORVA_DISPLAY_SCALE_H
#define ZELKORVA_DISPLAY_SCALE_H

#include "win32.h"

// The scaling of the unscaled numbers.
enum { BASE_DPI = 96 };

// The DPI of the screen that the window is on (GetDpiForWindow, Windows 10 1607 and later); where
// that function is missing, or with a null window, the screen's DPI (LOGPIXELSY of the screen's
// device context). BASE_DPI when neither can be told.
int WindowDpi(HWND window);

// value scaled from BASE_DPI to dpi, rounded to the nearest pixel.
int ScaledForDpi(int value, int dpi);

#endif
