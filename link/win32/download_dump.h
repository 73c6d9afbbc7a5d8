// The dump transfer under its progress dialog, over the open serial port.
#ifndef ZELKORVA_DOWNLOAD_DUMP_H
#define ZELKORVA_DOWNLOAD_DUMP_H

#include <stdint.h>

#include "../../common/failure.h"
#include "../../common/win32/win32.h"

// Shows the progress dialog (owned by parent), runs the exchange with the logger over PortHandle,
// removes the dialog, throws away the keys and clicks that queued meanwhile, and shows
// "Read status" with the byte count: with the information icon for the whole dump, with the
// warning icon and the announced length when fewer bytes arrived.
// *buffer receives the new dump block as soon as it is allocated (null when that fails) and is
// otherwise left alone; the block then belongs to the caller. *count receives the bytes received
// on success and on ERR_READ_FAILED (0 when the header read failed), and is otherwise left alone.
// Returns the exchange's failure record (RunDumpExchange), or "check" ERR_INVALID_ARG for a null
// argument, or "progress dialog" ERR_INVALID_ARG, with the system's number, for a dialog that
// cannot be created (after its box).
Failure DownloadDump(HWND parent, unsigned char** buffer, int32_t* count);

// The bytes that have arrived and the bytes the logger announced in the running transfer (or the
// last one), as its latest progress report gave them: at most about 50 ms old, and both 0 until
// the length is known.
void GetTransferCounts(int32_t* arrived, int32_t* announced);

// The progress dialog's procedure.
INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
