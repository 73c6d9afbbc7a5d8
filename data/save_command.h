// The "Spara data" button: save the selected datasets as text files.
#ifndef ZELKORVA_SAVE_COMMAND_H
#define ZELKORVA_SAVE_COMMAND_H

#include "../app/win32.h"

// The save button's handler.
void OnSaveData(HWND mainWindow);

#endif
