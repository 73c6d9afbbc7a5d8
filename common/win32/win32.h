// The Win32 headers as this ANSI program uses them: the ...A functions are called by name, so a
// UNICODE build is refused rather than left to pick the wide variants.
#ifndef ZELKORVA_WIN32_H
#define ZELKORVA_WIN32_H

#if defined(UNICODE) || defined(_UNICODE)
#error "This program uses the ANSI Win32 functions; build it without UNICODE."
#endif

#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#endif
