// OnDownload: the transfer, the boxes for its outcomes, the decoding and the dataset list.
#include "download_button.h"

#include "../../common/control_ids.h"
#include "../../common/dump_memory.h"
#include "../../common/format_bounded.h"
#include "../../common/log_file.h"
#include "../../common/result_codes.h"
#include "../../common/win32/find_child.h"
#include "../../common/win32/list_box.h"
#include "../../common/win32/message_box.h"
#include "../../common/win32/queued_input.h"
#include "../../common/win32/shutdown_block.h"
#include "../../link/win32/connection.h"
#include "../../link/win32/download_dump.h"
#include "../../link/win32/program_port.h"
#include "../dataset_list_line.h"
#include "../dump_decoder.h"
#include "../dump_survey.h"
#include "kept_dump.h"

unsigned char* DumpBuffer = nullptr;
bool DownloadRunning = false;

// Set once the running download has begun its transfer: before that no byte of it has arrived,
// whatever the last transfer's counts say.
static bool TransferBegun = false;

static const size_t LIST_TEXT_SIZE = 160;

static void Report(HWND mainWindow, const char* text, const char* caption, UINT icon)
{
    ShowMessageBox(mainWindow, text, caption, MB_OK | icon);
}

// Maps the transfer's failure to its box (the exchange has logged it); false when the command
// ends there.
static bool ReportTransfer(HWND mainWindow, const Failure& transferred, int32_t received)
{
    if (transferred.code == 0) return true;
    // Keys pressed during the transfer would otherwise answer the box the moment it appears.
    DropQueuedInput();
    char text[LIST_TEXT_SIZE];
    switch (transferred.code) {
    case ERR_WRITE_FAILED:
        Report(mainWindow, "Ett fel uppstod när kommandon skulle skickas till enheten.", "Fel vid kommandosändning",
               MB_ICONWARNING);
        return false;
    case ERR_READ_FAILED:
        // The bytes that arrived before the error are still decoded and listed.
        FormatBounded(text, sizeof text, "%d bytes laddades ner från enheten, vilket inte är den färväntade mängden.",
                      (int)received);
        Report(mainWindow, text, "Läsfel vid nerladdning av data", MB_ICONERROR);
        return true;
    case ERR_NO_DATA:
        Report(mainWindow,
               "Ingen data kunde hittas på enheten. Kontrollera att det finns mätdata på enhten, fortsätter "
               "problemet att uppstå, kontakta supporten.",
               "Ingen data på enheten", MB_ICONWARNING);
        return false;
    default:
        Report(mainWindow, "Ett fel uppstod när datan skulle laddas ner.", "Fel", MB_ICONERROR);
        return false;
    }
}

// A dump of more datasets than the list holds: the user learns that the rest are in the kept dump
// (which zelkorva-cli saves whole), or that they are lost when it could not be kept.
static void ReportUnlistedDatasets(HWND mainWindow, int32_t received, const std::string& keptPath)
{
    DumpSurvey survey;
    SurveyDump(DumpBuffer, received, &survey);
    int count = (int)survey.count;
    if (count <= DATASET_TABLE_CAPACITY) return;
    char text[MAX_PATH + 200];
    if (keptPath.empty()) {
        FormatBounded(text, sizeof text,
                      "Dumpen innehåller %d dataset; listan visar de 256 första.\nDumpen kunde inte sparas.", count);
    } else {
        // The whole path: the user need not know which folder the program was started in.
        char fullPath[MAX_PATH];
        DWORD length = GetFullPathNameA(keptPath.c_str(), sizeof fullPath, fullPath, nullptr);
        FormatBounded(text, sizeof text,
                      "Dumpen innehåller %d dataset; listan visar de 256 första.\nHela dumpen finns i %s och kan "
                      "sparas med zelkorva-cli.",
                      count, length > 0 && length < sizeof fullPath ? fullPath : keptPath.c_str());
    }
    Report(mainWindow, text, "Fler dataset än listan rymmer", MB_ICONWARNING);
}

static void Download(HWND mainWindow)
{
    if (ConnectionState != STATE_CONNECTED) {
        Report(mainWindow,
               "Du är inte ansluten till enheten. Nerladdning av data \nkan bara ske efter att en anslutning upprättats.",
               "Ej ansluten till enheten", MB_ICONINFORMATION);
        return;
    }
    SendMessageA(FindChildById(mainWindow, ID_DATASET_LIST), LB_RESETCONTENT, 0, 0);

    // The previous dump goes; the trial block takes its place until the transfer stores its own.
    // The entries that pointed into the old dump go with it, whatever this download comes to.
    DumpRelease(DumpBuffer);
    DatasetCount = 0;
    ZeroBuffer(DatasetTable, sizeof DatasetTable);
    unsigned char* trial = (unsigned char*)DumpAllocate(DUMP_PROBE_SIZE);
    DumpBuffer = trial;
    if (trial == nullptr) {
        Report(mainWindow, "Datorn har inte tillräckligt med fritt minne för att kunna lagra datan från enheten.",
               "För lite fritt minne", MB_ICONWARNING);
        return;
    }
    int32_t received = DUMP_PROBE_SIZE;
    TransferBegun = true;
    // Made before the logger is woken, so that a folder that cannot take it is known first.
    KeptDump kept;
    StartKeepingDump(&kept, OpenPortName());
    DumpReceiver receiver = KeptDumpReceiver(&kept);
    Failure transferred = DownloadDump(mainWindow, &DumpBuffer, &received, &receiver);
    // The transfer ends the file itself; this is for one that never began (no progress dialog).
    EndKeepingDump(&kept, 0);
    if (DumpBuffer != trial) DumpRelease(trial);
    if (!ReportTransfer(mainWindow, transferred, received)) return;

    // Counted apart, so that a failed decoding leaves no entries counted.
    int32_t decoded = DATASET_TABLE_CAPACITY;
    if (DecodeDump(DumpBuffer, received, DatasetTable, &decoded) < 0) {
        LogWrite("Error while decoding data.\n");
        return;
    }
    DatasetCount = decoded;
    char line[DATASET_LIST_LINE_SIZE];
    for (int32_t i = 0; i < DatasetCount; ++i) {
        FormatDatasetListLine(line, sizeof line, DatasetTable[i]);
        AddListLine(FindChildById(mainWindow, ID_DATASET_LIST), line);
    }
    if (DatasetCount == DATASET_TABLE_CAPACITY) ReportUnlistedDatasets(mainWindow, received, KeptDumpPath(kept));
}

void OnDownload(HWND mainWindow)
{
    DownloadRunning = true;
    TransferBegun = false;
    ShutdownReasonCreator(mainWindow, L"Nerladdning från dataloggern pågår.");
    Download(mainWindow);
    ShutdownReasonDestroyer(mainWindow);
    DownloadRunning = false;
}

void OnSessionEnd(bool ending)
{
    if (!ending || !DownloadRunning) return;
    int32_t arrived = 0, announced = 0;
    if (TransferBegun) GetTransferCounts(&arrived, &announced);
    LogWrite("The session ended during the transfer: %d of %d bytes had arrived.\n", (int)arrived, (int)announced);
    // Windows ends the process once this message is answered, before the runtime could flush.
    if (LogFile != nullptr) fflush(LogFile);
}
