// OnSaveData: one text file per selected dataset, and a warning naming the files that were not saved.
#include "save_command.h"

#include <stdio.h>
#include <string.h>

#include "../common/control_ids.h"
#include "../common/format_bounded.h"
#include "../common/log_file.h"
#include "../common/win32/find_child.h"
#include "../common/win32/message_box.h"
#include "dataset_files.h"
#include "dump_decoder.h"

enum { MAX_SELECTED = 256, FILE_NAME_SIZE = 256 };

// Appends ", <file name>" (or the name alone first) to the list of files that were not saved.
static void NoteUnsaved(char* unsaved, size_t capacity, const char* fileName)
{
    size_t used = strlen(unsaved);
    FormatBounded(unsaved + used, capacity - used, used == 0 ? "%s" : ", %s", fileName);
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
    // Room for every selected file's name and its ", ": none is cut.
    static char unsaved[MAX_SELECTED * (FILE_NAME_SIZE + 2)];
    unsaved[0] = '\0';
    for (int i = 0; i < n; ++i) {
        const DatasetEntry& entry = DatasetTable[selected[i]];
        char fileName[FILE_NAME_SIZE];
        NextDatasetFileName(&namer, entry.id, nullptr, fileName, sizeof fileName);
        if (SaveDatasetFile(fileName, entry, nullptr) != 0) {
            LogWrite("Error: dataset %d could not be saved to %s.\n", (int)entry.id, fileName);
            NoteUnsaved(unsaved, sizeof unsaved, fileName);
        }
    }
    if (unsaved[0] == '\0') return;

    static char text[sizeof unsaved + 200];
    FormatBounded(text, sizeof text,
                  "Följande dataset kunde inte sparas: %s.\nKontrollera att filerna inte är skrivskyddade och att "
                  "det finns plats på disken.",
                  unsaved);
    ShowMessageBox(mainWindow, text, "Kunde inte spara data", MB_OK | MB_ICONWARNING);
}
