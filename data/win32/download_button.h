// The "Ladda ner" button: download the logger's memory, decode it and list its datasets.
#ifndef ZELKORVA_DOWNLOAD_BUTTON_H
#define ZELKORVA_DOWNLOAD_BUTTON_H

#include "../../common/win32/win32.h"

// The current dump; the dataset table's entries point into it. Null until the first download.
extern unsigned char* DumpBuffer;

// The trial block allocated before each transfer, to make sure the computer can hold a dump.
enum { DUMP_PROBE_SIZE = 4194304 };

// True from the start of OnDownload until it returns.
extern bool DownloadRunning;

// The download button: checks the connection, downloads, reports every outcome in a box owned by
// the main window, decodes the dump (also the part that arrived before a read error) and lists
// one line per dataset: line i describes DatasetTable entry i. Whatever arrived is kept as it
// arrives in "dumps\dump-<port>-<UTC time>.bin" with its record (kept_dump.h); a dump of more
// datasets than the list holds says so in a box after the list is filled. Keys and clicks that
// queued during the transfer are thrown away before its boxes. While it runs, Windows is given a
// reason to show for holding a log-off or shutdown back (see DownloadRunning).
void OnDownload(HWND mainWindow);

// The session ends (ending true: WM_ENDSESSION with TRUE). During a download, the log gets how
// many bytes had arrived of the ones announced, and is flushed: the process is about to be ended.
void OnSessionEnd(bool ending);

#endif
