// DownloadDump: the progress dialog and the Win32 port around the exchange with the logger.
#include "download_dump.h"

#include "../../common/control_ids.h"
#include "../../common/format_bounded.h"
#include "../../common/log_file.h"
#include "../../common/result_codes.h"
#include "../../common/win32/find_child.h"
#include "../../common/win32/message_box.h"
#include "../../common/win32/queued_input.h"
#include "../dump_exchange.h"
#include "program_port.h"

// The thread pumps no messages during a transfer. Looking at the queue every 100 ms or so
// (without removing anything) keeps Windows from declaring the program hung during a long
// download, while no input reaches any window; messages that other threads and programs send
// are answered there.
static void LookAtQueue(void*)
{
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

// The running transfer as its progress reports tell it: the bar they move, the bytes that have
// arrived and the bytes announced (both 0 until the length is known), and the exchange's own
// record, whose block holds the bytes, with who takes them.
struct TransferView {
    HWND bar;
    uint32_t done;
    uint32_t total;
    const DumpTransfer* exchange;
    const DumpReceiver* receiver;
};

static TransferView Transfer = {nullptr, 0, 0, nullptr, nullptr};

// The exchange reports at most about 20 times a second; each report moves the bar, which
// repaints itself at once, and hands the bytes that arrived since the last one on.
static void ShowProgress(void* view, uint32_t done, uint32_t total)
{
    TransferView* transfer = (TransferView*)view;
    if (done == 0) SendMessageA(transfer->bar, PBM_SETRANGE32, 0, (LPARAM)total);
    SendMessageA(transfer->bar, PBM_SETPOS, (WPARAM)done, 0);
    transfer->done = done;
    transfer->total = total;
    const DumpReceiver* receiver = transfer->receiver;
    if (receiver != nullptr && done > 0 && transfer->exchange->buffer != nullptr)
        receiver->arrived(receiver->context, transfer->exchange->buffer, done);
}

void GetTransferCounts(int32_t* arrived, int32_t* announced)
{
    *arrived = (int32_t)Transfer.done;
    *announced = (int32_t)Transfer.total;
}

INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: DestroyWindow(dialog); return TRUE;
    case WM_DESTROY: return TRUE;
    case WM_COMMAND: LogWrite("Notice: Unhandled WM_COMMAND message for %u\n.", (unsigned)lParam); return FALSE;
    default: return FALSE;
    }
}

Failure DownloadDump(HWND parent, unsigned char** buffer, int32_t* count, const DumpReceiver* receiver)
{
    if (buffer == nullptr || count == nullptr) return FailureOf("check", ERR_INVALID_ARG, 0);

    HINSTANCE instance = (HINSTANCE)GetWindowLongA(parent, GWL_HINSTANCE);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(ID_PROGRESS_DIALOG), parent, ProgressDlgProc, 0);
    if (dialog == nullptr) {
        DWORD error = GetLastError();
        LogWrite("Unable to create progress bar dialog. error: %d\n", (int)error);
        ShowMessageBox(parent, "Kunde inte visa dialogrutan för nerladdningen.Kontakta supporten för hjälp.",
                       "Internt programfel", MB_OK | MB_ICONERROR);
        return FailureOf("progress dialog", ERR_INVALID_ARG, error);
    }
    // Nothing is pumped until the transfer ends, so the dialog must paint now to be seen.
    UpdateWindow(dialog);
    HWND bar = FindChildById(dialog, ID_PROGRESS_BAR);
    SendMessageA(bar, PBM_SETRANGE32, 0, 0);
    SendMessageA(bar, PBM_SETSTEP, 1, 0);

    DumpTransfer transfer;
    Transfer = {bar, 0, 0, &transfer, receiver};
    SerialLine line = SerialPortLine();
    line.hooks = {&Transfer, LookAtQueue, ShowProgress};
    DumpPort port = SerialLineDumpPort(&line);
    Failure outcome = RunDumpExchange(&port, &transfer);
    Transfer.bar = nullptr;
    Transfer.exchange = nullptr;
    Transfer.receiver = nullptr;
    if (receiver != nullptr) receiver->ended(receiver->context, transfer.announced);
    // A block is allocated once a length arrived, and is then the caller's; a null one tells that
    // the allocation failed.
    if (transfer.announced > 0) *buffer = transfer.buffer;
    int32_t received = transfer.received;
    if (outcome.code != 0) {
        DestroyWindow(dialog);
        if (outcome.code == ERR_READ_FAILED) *count = received;
        return outcome;
    }

    // Fewer bytes than the logger announced is a transfer that broke off (the logger unplugged or
    // stopped), which the box must not tell as a success.
    char text[256];
    ZeroBuffer(text, sizeof text);
    bool whole = (uint32_t)received == transfer.announced;
    if (whole) {
        FormatBounded(text, sizeof text, "Received %d bytes from ReadFile.", (int)received);
    } else {
        FormatBounded(text, sizeof text,
                      "Received %d bytes from ReadFile.\nThe logger announced %d bytes; the transfer broke off.",
                      (int)received, (int)transfer.announced);
    }
    DestroyWindow(dialog);
    // Keys pressed during the transfer would otherwise answer the box the moment it appears.
    DropQueuedInput();
    ShowMessageBox(parent, text, "Read status", MB_OK | (whole ? MB_ICONINFORMATION : MB_ICONWARNING));
    *count = received;
    LogWrite("Read %d bytes from serial port.\n", (int)received);
    return NoFailure();
}
