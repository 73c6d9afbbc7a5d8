// The "Ladda ner" button: download the logger's memory, decode it and list its datasets.
#ifndef ZELKORVA_DOWNLOAD_COMMAND_H
#define ZELKORVA_DOWNLOAD_COMMAND_H

#include "../common/win32/win32.h"

// The current dump; the dataset table's entries point into it. Null until the first download.
extern unsigned char* DumpBuffer;

// The trial block allocated before each transfer, to make sure the computer can hold a dump.
enum { DUMP_PROBE_SIZE = 4194304 };

// The download button: checks the connection, downloads, reports every outcome in a box owned by
// the main window, decodes the dump (also the part that arrived before a read error) and lists
// one line per dataset: line i describes DatasetTable entry i.
void OnDownload(HWND mainWindow);

#endif
