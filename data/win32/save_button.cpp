// OnSaveData: one text file per selected dataset, a question before a file that holds other data
// is replaced, and a warning naming the files that were not saved.
#include "save_button.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "../../common/control_ids.h"
#include "../../common/files.h"
#include "../../common/format_bounded.h"
#include "../../common/log_file.h"
#include "../../common/win32/find_child.h"
#include "../../common/win32/message_box.h"
#include "../../common/win32/queued_input.h"
#include "../dataset_files.h"
#include "../dump_decoder.h"

enum { MAX_SELECTED = 256, FILE_NAME_SIZE = 256 };

// A box names at most this many files and counts the rest, so that it fits on a small screen
// however many there are; the log names every one.
enum { FILES_NAMED = 20 };

// The files a box names: "id_1.txt, id_2.txt" and, past FILES_NAMED, " och 3 till".
struct NamedFiles {
    // Room for the named files with their ", " and the count of the others: none is cut.
    char text[FILES_NAMED * (FILE_NAME_SIZE + 2) + 32];
    int count;
};

static void StartNamedFiles(NamedFiles* files)
{
    files->text[0] = '\0';
    files->count = 0;
}

static void NameFile(NamedFiles* files, const char* fileName)
{
    if (++files->count > FILES_NAMED) return;
    size_t used = strlen(files->text);
    FormatBounded(files->text + used, sizeof files->text - used, used == 0 ? "%s" : ", %s", fileName);
}

// The names, with the count of those not named after them; once, when all are named.
static const char* NamedFilesText(NamedFiles* files)
{
    if (files->count > FILES_NAMED) {
        size_t used = strlen(files->text);
        FormatBounded(files->text + used, sizeof files->text - used, " och %d till", files->count - FILES_NAMED);
    }
    return files->text;
}

// One dataset of the save and its file.
struct PlannedFile {
    const DatasetEntry* entry;
    char fileName[FILE_NAME_SIZE];
    bool holdsOtherData;  // a file of that name holds other bytes than the save would write
};

// A dataset that could not be saved, and why: the step that failed and the system's reason.
static void LogUnsaved(const DatasetEntry& entry, const char* fileName, const Failure& failure)
{
    LogWrite("Error: dataset %d could not be saved to %s.\n", (int)entry.id, fileName);
    char reason[256];
    SystemErrorText(failure.systemError, reason, sizeof reason);
    LogWrite("Error: %s: %s failed: %s (%lu).\n", fileName, failure.step, reason, (unsigned long)failure.systemError);
}

// Files of an earlier download with other data in them are replaced only when the user says so;
// true when they may be. A file that holds exactly what the save writes is not asked about.
static bool MayReplaceOtherData(HWND mainWindow, const std::vector<PlannedFile>& planned)
{
    NamedFiles others;
    StartNamedFiles(&others);
    for (const PlannedFile& file : planned) {
        if (file.holdsOtherData) NameFile(&others, file.fileName);
    }
    if (others.count == 0) return true;
    char text[sizeof others.text + 200];
    FormatBounded(text, sizeof text, "Följande filer finns redan och innehåller andra data: %s.\nVill du ersätta dem?",
                  NamedFilesText(&others));
    // Keys pressed while the files were read would otherwise answer the box the moment it appears.
    DropQueuedInput();
    return ShowMessageBox(mainWindow, text, "Filerna finns redan", MB_YESNO | MB_ICONQUESTION) == IDYES;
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
    std::vector<PlannedFile> planned;
    for (int i = 0; i < n; ++i) {
        // Only the lines the last download made stand for a dataset: another program can add
        // lines to the list, and an entry at or past DatasetCount holds nothing of the dump.
        if (selected[i] < 0 || selected[i] >= DatasetCount) continue;
        PlannedFile file;
        file.entry = &DatasetTable[selected[i]];
        NextDatasetFileName(&namer, file.entry->id, nullptr, file.fileName, sizeof file.fileName);
        file.holdsOtherData = CompareDatasetFile(file.fileName, *file.entry) == OTHER_DATASET_FILE;
        planned.push_back(file);
    }
    bool replaceOtherData = MayReplaceOtherData(mainWindow, planned);

    NamedFiles unsaved;
    StartNamedFiles(&unsaved);
    for (const PlannedFile& file : planned) {
        if (file.holdsOtherData && !replaceOtherData) {
            LogWrite("Notice: %s was kept: it holds other data.\n", file.fileName);
            continue;
        }
        uint32_t error = 0;
        int32_t result = SaveDatasetFile(file.fileName, *file.entry, &error);
        if (result != 0) {
            LogUnsaved(*file.entry, file.fileName, FileFailure(result, error));
            NameFile(&unsaved, file.fileName);
        }
    }
    if (unsaved.count == 0) return;

    char text[sizeof unsaved.text + 200];
    FormatBounded(text, sizeof text,
                  "Följande dataset kunde inte sparas: %s.\nKontrollera att filerna inte är skrivskyddade och att "
                  "det finns plats på disken.",
                  NamedFilesText(&unsaved));
    ShowMessageBox(mainWindow, text, "Kunde inte spara data", MB_OK | MB_ICONWARNING);
}
