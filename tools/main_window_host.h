// The program's main window with its controls, made inside another program (the Win32 tests and
// the benchmarks) so that it can run the program's own code on it.
#ifndef ZELKORVA_MAIN_WINDOW_HOST_H
#define ZELKORVA_MAIN_WINDOW_HOST_H

#include "../common/win32/win32.h"

// A main window of the real class with its controls, made the way start-up makes it (hidden);
// null when the class, the window or a control cannot be made.
HWND CreateHostedMainWindow();

// Destroys it, drops the messages it left and unregisters the class.
void DestroyHostedMainWindow(HWND window);

#endif
