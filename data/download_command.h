// The "Ladda ner" button: download the logger's memory and list its datasets.
#ifndef ZELKORVA_DOWNLOAD_COMMAND_H
#define ZELKORVA_DOWNLOAD_COMMAND_H

#include "../app/win32.h"

// The download button's handler.
void OnDownload(HWND mainWindow);

#endif
