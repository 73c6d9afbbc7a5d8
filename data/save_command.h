// The "Spara data" button: save the selected datasets as text files.
#ifndef ZELKORVA_SAVE_COMMAND_H
#define ZELKORVA_SAVE_COMMAND_H

#include "../common/win32/win32.h"

// Writes each dataset selected in the list to "id_<id>.txt" in the working directory, replacing
// a file of that name unless it is write-protected. A later dataset of the same save with an id
// already written goes to "id_<id>_2.txt", "id_<id>_3.txt" and so on. A file that could not be
// saved is not left half written, and an older file of its name keeps its bytes. Datasets that
// could not be saved are logged, and their files named in one box after the others are written;
// a save that wrote everything shows nothing.
void OnSaveData(HWND mainWindow);

#endif
