// The "Spara data" button: save the selected datasets as text files.
#ifndef ZELKORVA_SAVE_BUTTON_H
#define ZELKORVA_SAVE_BUTTON_H

#include "../../common/win32/win32.h"

// Writes each dataset selected in the list to "id_<id>.txt" in the working directory, replacing
// a file of that name unless it is write-protected. A later dataset of the same save with an id
// already written goes to "id_<id>_2.txt", "id_<id>_3.txt" and so on. Files there that hold other
// data than the save would write (another download's) are named in one box first, which asks
// whether to replace them: "Nej" keeps them, each logged, and saves the others; a file that holds
// exactly what would be written is written again without a question. A file that could not be
// saved is not left half written, and an older file of its name keeps its bytes. Datasets that
// could not be saved are logged, and their files named in one box after the others are written
// (the first 20 by name, the rest as a count); a save that wrote everything shows nothing. A
// selected line that the last download did not make (another program can add lines to the list)
// is skipped.
void OnSaveData(HWND mainWindow);

#endif
