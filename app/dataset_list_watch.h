// The dataset list's part in the preview. The list is made without LBS_NOTIFY, whose notices would
// each add a line to the log, so the double-click and the Enter key are taken from the list itself.
#ifndef ZELKORVA_DATASET_LIST_WATCH_H
#define ZELKORVA_DATASET_LIST_WATCH_H

#include "../common/win32/win32.h"

// Subclasses the list: a double-click on a line, or Enter, shows that line's dataset in the
// preview (the focused line for Enter); emptying the list closes the preview. Everything else,
// the double-click included, goes on to the list as before. False when the subclass could not be
// installed (the list then works as before, without the preview).
bool WatchDatasetList(HWND list);

#endif
