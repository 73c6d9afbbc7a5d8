// OnSaveData: one text file per selected dataset, and a warning naming the files that were not saved.
#include "save_button.h"

#include <stdio.h>
#include <string.h>

#include "../../common/control_ids.h"
#include "../../common/files.h"
#include "../../common/format_bounded.h"
#include "../../common/log_file.h"
#include "../../common/win32/find_child.h"
#include "../../common/win32/message_box.h"
#include "../dataset_files.h"
#include "../dump_decoder.h"

enum { MAX_SELECTED = 256, FILE_NAME_SIZE = 256 };

// The box names at most this many files and counts the rest, so that it fits on a small screen
// however many saves failed; the log names every one.
enum { UNSAVED_NAMED = 20 };

// Appends ", <file name>" (or the name alone first) to the list of files that were not saved.
static void NoteUnsaved(char* unsaved, size_t capacity, const char* fileName)
{
    size_t used = strlen(unsaved);
    FormatBounded(unsaved + used, capacity - used, used == 0 ? "%s" : ", %s", fileName);
}

// A dataset that could not be saved, and why: the step that failed and the system's reason.
static void LogUnsaved(const DatasetEntry& entry, const char* fileName, const Failure& failure)
{
    LogWrite("Error: dataset %d could not be saved to %s.\n", (int)entry.id, fileName);
    char reason[256];
    SystemErrorText(failure.systemError, reason, sizeof reason);
    LogWrite("Error: %s: %s failed: %s (%lu).\n", fileName, failure.step, reason, (unsigned long)failure.systemError);
}

void OnSaveData(HWND mainWindow)
{
    int selected[MAX_SELECTED];
    int n = (int)SendMessageA(FindChildById(mainWindow, ID_DATASET_LIST), LB_GETSELITEMS, MAX_SELECTED,
                              (LPARAM)selected);
    if (n == LB_ERR) LogWrite("error retrieveing selected items.\n");
    LogWrite("%d selected items\n", n);

    DatasetFileNamer namer;
    StartDatasetFileNames(&namer);
    // Room for the named files with their ", " and the count of the others: none is cut.
    char unsaved[UNSAVED_NAMED * (FILE_NAME_SIZE + 2) + 32];
    unsaved[0] = '\0';
    int unsavedCount = 0;
    for (int i = 0; i < n; ++i) {
        // Only the lines the last download made stand for a dataset: another program can add
        // lines to the list, and an entry at or past DatasetCount holds nothing of the dump.
        if (selected[i] < 0 || selected[i] >= DatasetCount) continue;
        const DatasetEntry& entry = DatasetTable[selected[i]];
        char fileName[FILE_NAME_SIZE];
        NextDatasetFileName(&namer, entry.id, nullptr, fileName, sizeof fileName);
        uint32_t error = 0;
        int32_t result = SaveDatasetFile(fileName, entry, &error);
        if (result != 0) {
            LogUnsaved(entry, fileName, FileFailure(result, error));
            if (++unsavedCount <= UNSAVED_NAMED) NoteUnsaved(unsaved, sizeof unsaved, fileName);
        }
    }
    if (unsavedCount == 0) return;
    if (unsavedCount > UNSAVED_NAMED) {
        size_t used = strlen(unsaved);
        FormatBounded(unsaved + used, sizeof unsaved - used, " och %d till", unsavedCount - UNSAVED_NAMED);
    }

    char text[sizeof unsaved + 200];
    FormatBounded(text, sizeof text,
                  "Följande dataset kunde inte sparas: %s.\nKontrollera att filerna inte är skrivskyddade och att "
                  "det finns plats på disken.",
                  unsaved);
    ShowMessageBox(mainWindow, text, "Kunde inte spara data", MB_OK | MB_ICONWARNING);
}
