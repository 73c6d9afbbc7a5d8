// The main window's procedure and its command dispatch.
#ifndef ZELKORVA_MAIN_WINDOW_H
#define ZELKORVA_MAIN_WINDOW_H

#include "../common/win32/win32.h"

#define MAIN_WINDOW_CLASS "ZelkorvaLinkWindowClass"
#define MAIN_WINDOW_TITLE "Zelkorva Downloader"

// The window procedure of the main window class.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
