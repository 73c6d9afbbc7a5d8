// What only the Windows half of the serial line has: lines over a handle and the handle of a line,
// and the seams through which tests stand in for the port's open and watch its state record.
#ifndef ZELKORVA_SERIAL_LINE_WIN32_H
#define ZELKORVA_SERIAL_LINE_WIN32_H

#include "../common/win32/win32.h"
#include "serial_line.h"

// A line over a handle opened elsewhere (null for a closed line), with no hooks.
SerialLine SerialLineOverHandle(HANDLE handle);

// The line's port handle, null while the line is closed. It stays the line's: CloseSerialLine
// closes it.
HANDLE SerialLineHandle(const SerialLine* line);

// The function that opens the port: CreateFileA, unless a test stands in for a port that another
// program holds (which Wine, unlike Windows, lets a second program open).
typedef HANDLE(WINAPI* PortOpenFunction)(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                                         DWORD creation, DWORD flags, HANDLE templateFile);
extern PortOpenFunction PortOpener;

// The functions that read and write the port's state record: GetCommState and SetCommState,
// unless a test watches what is read and written.
typedef BOOL(WINAPI* CommStateFunction)(HANDLE port, LPDCB state);
extern CommStateFunction CommStateReader;
extern CommStateFunction CommStateWriter;

#endif
