// One program per working folder. Two programs in one folder would share the log (the second
// start truncates the first one's), the settings and dataset files, and the port, whose bytes they
// would split between them. A second start in a folder where the program already runs brings the
// running program's window to the front and ends.
#ifndef ZELKORVA_FOLDER_INSTANCE_H
#define ZELKORVA_FOLDER_INSTANCE_H

#include "../common/win32/win32.h"

// How long a second start waits for the running program's window when that program has not
// shown it yet, in milliseconds.
enum { FOLDER_WINDOW_WAIT_MS = 10000 };

// Claims the working folder for this process with a named mutex made from the folder's full path,
// case-folded (as Windows compares paths). False when another program holds it; true otherwise,
// also when the folder or the mutex cannot be had, so that the program runs as it would alone.
bool ClaimWorkingFolder();

// Names the main window as the one that a second start in the folder brings to the front.
void PublishMainWindow(HWND mainWindow);

// Brings the main window of the program that holds the working folder to the front: restored
// when minimised, with a box it shows in front of it; waits up to FOLDER_WINDOW_WAIT_MS for the
// window to be published. Does nothing when none comes.
void ShowFolderOwnersWindow();

// Lets the folder go: closes what ClaimWorkingFolder and PublishMainWindow made. Safe to call
// twice.
void ReleaseWorkingFolder();

#endif
