// The "Spara data" button: save the selected datasets as text files.
#ifndef ZELKORVA_SAVE_COMMAND_H
#define ZELKORVA_SAVE_COMMAND_H

#include "../app/win32.h"

// Writes each dataset selected in the list to "id_<id>.txt" in the working directory, replacing
// a file of that name. A later dataset of the same save with an id already written goes to
// "id_<id>_2.txt", "id_<id>_3.txt" and so on. Datasets that could not be saved are logged and
// named in one box after the others are written; a save that wrote everything shows nothing.
void OnSaveData(HWND mainWindow);

#endif
