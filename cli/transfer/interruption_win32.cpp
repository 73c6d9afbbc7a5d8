// Interruptions on Windows: Ctrl-C, Ctrl-Break and the closing of the console (also a log-off or a
// shut-down), through the console's control handler, which runs on a thread of its own.
#include "interruption.h"

#include "../../common/win32/win32.h"
#include "../exit_codes.h"
#include "interruption_half.h"

std::atomic<bool> StopRequested(false);

void WriteToStandardErrorAtOnce(const char* text, size_t length)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, (DWORD)length, &written, nullptr);
}

void RemoveFileAtOnce(const char* path)
{
    DeleteFileA(path);
}

static BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (StopRequested.exchange(true)) {
        LeaveDumpFiles();
        ExitProcess(EXIT_INTERRUPTED);
    }
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // For the other events the system ends the process as soon as the handler returns: waiting
    // here gives the download the few seconds the system allows to keep what arrived. The
    // program's own exit ends this thread.
    Sleep(INFINITE);
    return TRUE;
}

void CatchInterruptions()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
