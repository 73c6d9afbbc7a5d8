// The dataset preview: a look at one listed dataset's values in a window of its own, owned by the
// main window. It draws from a copy of the dataset made when it opens, so the next download,
// which releases the dump, never leaves it reading freed memory; it is not a command, and the
// commands go on while it is open.
#ifndef ZELKORVA_DATASET_PREVIEW_H
#define ZELKORVA_DATASET_PREVIEW_H

#include "../common/win32/win32.h"

#define DATASET_PREVIEW_CLASS "ZelkorvaDatasetPreview"

// Shows the dataset of the list's line (line i describes DatasetTable entry i) in the preview,
// opening it, or in the open one, and makes the preview the active window. A line that no
// download made (at or past DatasetCount) is ignored. When the copy cannot be allocated or the
// window not made, a box owned by mainWindow says so and an open preview stays as it was.
void ShowDatasetPreview(HWND mainWindow, int line);

// Closes the preview when it is open, and releases its copy.
void CloseDatasetPreview();

#endif
