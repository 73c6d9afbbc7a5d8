// The port selector's entries and the text it shows at start.
#ifndef ZELKORVA_PORT_COMBO_H
#define ZELKORVA_PORT_COMBO_H

#include "../common/win32/win32.h"

// Fills the port selector: COM1 to COM20, then the ports past COM20 that the system lists, in the
// order of their numbers; selects COM1, or shows the port of the last successful connect when one
// is remembered (selected when it is an entry, as typed text when not).
void FillPortCombo(HWND combo);

#endif
