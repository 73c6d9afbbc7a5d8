// The reason Windows shows when the program holds a log-off or shutdown back, through replaceable
// functions so tests can watch it.
#ifndef ZELKORVA_SHUTDOWN_BLOCK_H
#define ZELKORVA_SHUTDOWN_BLOCK_H

#include "win32.h"

// The functions exist only in a wide form: the reason is wide text.
typedef BOOL(WINAPI* ShutdownReasonCreateFunction)(HWND window, LPCWSTR reason);
typedef BOOL(WINAPI* ShutdownReasonDestroyFunction)(HWND window);

// ShutdownBlockReasonCreate and ShutdownBlockReasonDestroy unless a test has put observers in
// their place. Their results tell nothing the program can act on (Wine implements neither and
// fails both with error 120), so callers ignore them. ShutdownBlockReasonQuery is never called:
// under Wine it ends the program in the debugger.
extern ShutdownReasonCreateFunction ShutdownReasonCreator;
extern ShutdownReasonDestroyFunction ShutdownReasonDestroyer;

#endif
