// The dump transfer under its progress dialog, over the open serial port.
#ifndef ZELKORVA_DOWNLOAD_DUMP_H
#define ZELKORVA_DOWNLOAD_DUMP_H

#include <stdint.h>

#include "../../common/failure.h"
#include "../../common/win32/win32.h"

// Who takes the dump's bytes as they arrive (to keep them in a file), on the thread of the
// transfer, from the bytes it has already read: the exchange's pace is not touched.
struct DumpReceiver {
    void* context;
    // Bytes 0 to arrived - 1 of block have arrived: at each progress report and once at the end.
    void (*arrived)(void* context, const unsigned char* block, uint32_t arrived);
    // The exchange has ended, whatever its outcome, before the closing box: announced is the
    // length the logger sent, 0 when none arrived.
    void (*ended)(void* context, uint32_t announced);
};

// Shows the progress dialog (owned by parent), runs the exchange with the logger over PortHandle,
// removes the dialog, throws away the keys and clicks that queued meanwhile, and shows
// "Read status" with the byte count: with the information icon for the whole dump, with the
// warning icon and the announced length when fewer bytes arrived. receiver (may be null) gets the
// bytes as they arrive and the exchange's end, before that box.
// *buffer receives the new dump block as soon as it is allocated (null when that fails) and is
// otherwise left alone; the block then belongs to the caller. *count receives the bytes received
// on success and on ERR_READ_FAILED (0 when the header read failed), and is otherwise left alone.
// Returns the exchange's failure record (RunDumpExchange), or "check" ERR_INVALID_ARG for a null
// argument, or "progress dialog" ERR_INVALID_ARG, with the system's number, for a dialog that
// cannot be created (after its box).
Failure DownloadDump(HWND parent, unsigned char** buffer, int32_t* count, const DumpReceiver* receiver = nullptr);

// The bytes that have arrived and the bytes the logger announced in the running transfer (or the
// last one), as its latest progress report gave them: at most about 50 ms old, and both 0 until
// the length is known.
void GetTransferCounts(int32_t* arrived, int32_t* announced);

// The progress dialog's procedure.
INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
