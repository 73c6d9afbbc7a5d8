// The main window's procedure and its command dispatch.
#ifndef ZELKORVA_MAIN_WINDOW_H
#define ZELKORVA_MAIN_WINDOW_H

#include "../common/win32/win32.h"

#define MAIN_WINDOW_CLASS "ZelkorvaLinkWindowClass"
#define MAIN_WINDOW_TITLE "Zelkorva Downloader"

// The window procedure of the main window class. While connect, download, save or clear runs
// (its boxes included), a click on any command button does nothing; the configuration notice
// holds no command off. A close (WM_CLOSE, or SC_CLOSE) that comes while a command runs destroys
// the window once the command has returned. While a download runs, WM_QUERYENDSESSION is
// answered FALSE.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the main window class for the module: MainWndProc, the program's icon from the
// module's resources (none when it has no such icon), the arrow cursor, the window colour.
// Returns the class atom, or 0 when the registration failed.
ATOM RegisterMainWindowClass(HINSTANCE instance);

#endif
