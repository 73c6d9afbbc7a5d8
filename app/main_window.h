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
// answered FALSE. WM_DPICHANGED scales the controls to the new DPI and moves the window to the
// rectangle the system suggests.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the main window, hidden, of the main class: WS_OVERLAPPEDWINDOW with WS_CLIPSIBLINGS, and
// WS_CLIPCHILDREN so that its own erase leaves the controls' pictures alone; 600 x 400 pixels at
// 96 DPI, scaled to the screen's DPI, and to the window's own when that differs. Null on failure.
HWND CreateMainWindow(HINSTANCE instance);

// Registers the main window class for the module: MainWndProc, the program's icon from the
// module's resources (none when it has no such icon), the arrow cursor, the window colour.
// Returns the class atom, or 0 when the registration failed.
ATOM RegisterMainWindowClass(HINSTANCE instance);

#endif
