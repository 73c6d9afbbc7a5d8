// Every message box of the program goes through here, so tests can watch what the user is shown.
#ifndef ZELKORVA_MESSAGE_BOX_H
#define ZELKORVA_MESSAGE_BOX_H

#include "win32.h"

typedef int(WINAPI* MessageBoxFunction)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The function that shows the boxes: MessageBoxA unless a test has put an observer in its place.
extern MessageBoxFunction MessageBoxShower;

// Shows a message box through MessageBoxShower and returns the button pressed.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

#endif
